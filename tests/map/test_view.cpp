#include <gtest/gtest.h>

#include <string>

#include "map/draw.h"
#include "map/maplist.h"
#include "map/view.h"
#include "map_app.h"
#include "plot/plot.h"
#include "text/text.h"

namespace zolt::maptest {
namespace {

TEST(ToScreen, FlatProjectionAroundTheMapCentre) {
  // The centre 37.75 N 122.25 W at range 64: 12000 / 64 = 187.5 pixels to
  // the degree. 37.75 / 57.296 = 0.658859 radians, whose cosine is 0.790691,
  // so a degree of longitude is 1.2 x 0.790691 x 187.5 = 177.906 pixels:
  // 320 + 177.906 = 497.906 for a degree east, 320 - 88.953 = 231.047 for
  // half a degree west.
  const struct {
    VideoMode mode;
    double lat, lon;
    double x, y;
  } cases[] = {
      {VideoMode::Ega, 37.75, 122.25, 320, 200},
      {VideoMode::Ega, 38.75, 122.25, 320, 12.5},        // a degree north: 187.5 pixels up
      {VideoMode::Ega, 37.75, 121.25, 497.906, 200},     // a degree east: to the right
      {VideoMode::Ega, 37.25, 122.75, 231.047, 293.75},  // half a degree south-west
      {VideoMode::Cga16, 37.75, 122.25, 320, 100},
      {VideoMode::Cga16, 38.75, 122.25, 320, 6.25},  // half the height on CGA: 93.75 pixels
      {VideoMode::Cga16, 37.75, 121.25, 497.906, 100},
  };
  for (const auto& c : cases) {
    MapApp m("toscreen", c.mode);
    LoadMapList(m.app);
    RedrawMap(m.app);
    ASSERT_EQ(m.st.ViewRange, 64);
    const ScreenPoint p = ToScreen(m.st, c.lat, c.lon);
    EXPECT_NEAR(p.x, c.x, 0.01) << c.lat << " " << c.lon;
    EXPECT_NEAR(p.y, c.y, 0.01) << c.lat << " " << c.lon;
  }
}

// Minutes are five characters, cut and never rounded.
// K-126: the position text keeps the readout's blanks ("3830   N"). D-60: east shows "E".
TEST(CursorReadout, DegreesAndMinutesText) {
  const struct {
    float lat, lon;
    const char* pos_text;
  } cases[] = {
      {38.5f, 122, "/3830   N/12200.00W"},
      {-10.25f, 122, "/1015   S/12200.00W"},
      {38, 122, "/3800.00N/12200.00W"},
      {40.2258f, 105.5083f, "/4013.54N/10530.49W"},  // 30.498 is cut to 30.49
      {38, 5.25f, "/3800.00N/00515   W"},
      {38.0078125f, 76, "/3800.46N/07600.00W"},     // 0.46875 minutes: two 0s and ".46"
      {38.0009765625f, 76, "/3800.05N/07600.00W"},  // 0.0586 minutes: "00.0" and the hundredths digit
      {-0.5f, 0.75f, "/0030   S/00045   W"},
      {51.5f, -0.5f, "/5130   N/00030   E"},  // east of Greenwich keeps the columns
  };
  for (const auto& c : cases) {
    MapApp m("readout");
    m.st.CursorLat = c.lat;
    m.st.CursorLon = c.lon;
    ShowCursorReadout(m.app);
    EXPECT_EQ(m.st.CursorPosText, c.pos_text) << c.lat << " " << c.lon;
  }
}

TEST(CursorReadout, PrintedInTheBoxAtTheTopLeft) {
  MapApp m("readout_rows");
  m.SetView(40, 105, 64);
  m.st.CursorLat = 38.5f;
  m.st.CursorLon = 105.5083f;
  ShowCursorReadout(m.app);
  EXPECT_EQ(m.Row(1), " Rng  64 Miles");
  EXPECT_EQ(m.Row(2), " Lat  38 30   N");
  EXPECT_EQ(m.Row(3), " Lon 105 30.49W");
  EXPECT_EQ(m.PixelAt(126, 3 * 14), 12);
  EXPECT_EQ(m.PixelAt(0, 0), 12);
}

TEST(CursorReadout, MovesTheCursorCircle) {
  MapApp m("readout_circle");
  LoadMapList(m.app);
  RedrawMap(m.app);
  // The cursor starts on the centre (320, 200); 0.2 degrees north is
  // 0.2 x 187.5 = 37.5 pixels up, at (320, 162.5).
  const ScreenPoint first{320, 200}, moved{320, 162.5};
  EXPECT_EQ(m.PixelAt(first.x + 4, first.y), 14);
  m.st.CursorLat += 0.2f;
  ShowCursorReadout(m.app);
  EXPECT_NEAR(m.st.CursorX, moved.x, 0.01);
  EXPECT_NEAR(m.st.CursorY, moved.y, 0.01);
  EXPECT_EQ(m.PixelAt(first.x + 4, first.y), 0);
  EXPECT_EQ(m.PixelAt(moved.x + 4, moved.y), 14);
}

TEST(CursorReadout, NotPrintedOnTheReducedMapButStillKept) {
  MapApp m("readout_reduced");
  m.st.FullDisplay = false;
  m.SetView(38, 122, 64);
  m.st.CursorLat = 38.5f;
  m.st.CursorLon = 122;
  ShowCursorReadout(m.app);
  EXPECT_EQ(m.Row(1), "");
  EXPECT_EQ(m.Row(2), "");
  EXPECT_EQ(m.st.CursorPosText, "/3830   N/12200.00W");
  EXPECT_EQ(m.PixelAt(m.st.CursorX + 4, m.st.CursorY), 14);
}

TEST(DrawCursor, OnTheListScreensMovesTheListMarker) {
  MapApp m("cursor_list");
  m.st.CurrentScreen = "POSITS";
  m.st.ListCursorX = 75;
  m.st.ListCursorY = 62;
  DrawCursor(m.app);
  EXPECT_EQ(m.PixelAt(79, 62), 14);
  m.st.ListCursorY += 14;
  DrawCursor(m.app);
  EXPECT_EQ(m.PixelAt(79, 62), 0);
  EXPECT_EQ(m.PixelAt(79, 76), 14);
  EXPECT_EQ(m.st.ListMarkY, 76);
  EXPECT_EQ(m.Row(1), "");  // no readout there
}

class RangeRules : public ::testing::Test {
 protected:
  RangeRules() : m("range_rules") { LoadMapList(m.app); }

  // Shows the map of a view, then changes the range as a key does and
  // redraws around the cursor.
  float Zoom(double lat, double lon, float range, double factor) {
    m.SetView(lat, lon, range);
    RedrawMap(m.app);
    m.st.ViewRange = static_cast<float>(m.st.ViewRange * factor);
    CentreOnCursor(m.app);
    return m.st.ViewRange;
  }

  MapApp m;
};

TEST_F(RangeRules, BelowTheShownMapsFloorTheRangeDoublesOnce) {
  EXPECT_EQ(Zoom(37.8, 122.4, 16, 1.0 / 8), 4);  // Ctrl-PgDn on the detail map, floor 8: 2 becomes 4
  EXPECT_EQ(m.st.ChosenMap, 3);
  EXPECT_EQ(Zoom(37.8, 122.4, 16, 1.0 / 16), 2);  // 1 doubles once only
  EXPECT_EQ(Zoom(37.75, 122.25, 64, 0.5), 32);    // above the regional floor of 16
}

TEST_F(RangeRules, AboveTheLargestRangeComesBackTo1024) {
  EXPECT_EQ(Zoom(37.75, 122.25, 2048, 2), 1024);  // PgUp at 2048
  EXPECT_EQ(Zoom(37.75, 122.25, 1024, 2), 2048);
  EXPECT_EQ(Zoom(37.75, 122.25, 1024, 8), 1024);  // Ctrl-PgUp
}

// D-56
TEST_F(RangeRules, ARangeThatGivesNoScaleFallsBackTo64) {
  EXPECT_EQ(Zoom(37.75, 122.25, 64, 0), 64);
  EXPECT_EQ(From(m.Row(2), 60), "Range set to 64");
  EXPECT_EQ(Zoom(37.75, 122.25, 64, 1e-37), 64);  // 12000 / range overflows
  EXPECT_TRUE(std::isfinite(m.st.PixelsPerDegree));
}

TEST_F(RangeRules, ZoomCentresOnTheCursor) {
  m.SetView(37.75, 122.25, 64);
  RedrawMap(m.app);
  m.st.CursorLat = 37.5f;
  m.st.CursorLon = 122.0f;
  m.st.ViewRange /= 2;  // PgDn
  CentreOnCursor(m.app);
  EXPECT_EQ(m.st.ViewRange, 32);
  EXPECT_EQ(m.st.MapCenterLat, 37.5f);
  EXPECT_EQ(m.st.MapCenterLon, 122.0f);
  EXPECT_EQ(m.st.CursorLat, 37.5f);  // the redraw puts the cursor on the new centre
  EXPECT_EQ(m.st.CurrentScreen, "MAP");
}

TEST(RedrawMap, AnotherLinkTypeShowsWhereThePositsCameFrom) {
  MapApp m("redraw_caption");
  LoadMapList(m.app);
  m.st.LinkType = "FILE";
  RedrawMap(m.app);
  EXPECT_EQ(Cols(m.Row(1), 24, 80), "POSITS retrieved at Default Positions");
}

TEST(RedrawMap, UnsetOwnPositionShowsTheQthPromptAndTheMapBoxes) {
  MapApp m("redraw_qth");
  LoadMapList(m.app);
  m.st.OwnPositionUnset = true;
  RedrawMap(m.app);
  EXPECT_EQ(From(m.Row(3), 51), "Move cursor to your  QTH with");
  EXPECT_EQ(From(m.Row(4), 51), "(shift)arrows, NumLok off and");
  EXPECT_EQ(From(m.Row(5), 51), "(ctrl) PgDn.  Then press INS.");
  EXPECT_EQ(From(m.Row(20), 69), "Boxes show");
  EXPECT_EQ(From(m.Row(21), 69), "area  maps");
  EXPECT_EQ(m.Row(25), "*****  Hit H for Help...");
  EXPECT_EQ(m.PixelAt(396, 2 * 14), 10);
  EXPECT_EQ(m.PixelAt(639, 5 * 14), 10);
  EXPECT_EQ(m.PixelAt(540, 19 * 14), 15);
  EXPECT_EQ(m.PixelAt(200, 25 * 14 - 1), 14);
  // The detail map's box, in white; the wider maps' boxes reach beyond the screen.
  const ScreenPoint detail = ToScreen(m.st, 37.8, 122.4);
  EXPECT_EQ(m.PixelAt(detail.x, detail.y - 30 * 187.5 / 60), 15);
  EXPECT_EQ(Cols(m.Row(20), 41, 50), "DETAIL.map");
}

TEST(FreeCursor, LeavesTheHookAndSaysCursr) {
  MapApp m("free_cursor");
  m.st.Hooked = true;
  m.st.HookX = 300;
  m.st.HookY = 150;
  m.scr.Circle(300, 150, 20, 12);
  m.scr.Locate(25, 1);
  m.scr.Print("*****|  Move cursor then INS key to re-position");
  FreeCursor(m.app);
  EXPECT_FALSE(m.st.Hooked);
  EXPECT_EQ(m.CountColour(12, 270, 120, 330, 180), 0);
  EXPECT_EQ(m.Row(22), "Cursr@");
  EXPECT_EQ(m.Row(25), "");
  EXPECT_EQ(m.PixelAt(128, 21 * 14), 10);
  EXPECT_EQ(m.PixelAt(0, 22 * 14), 10);
}

// Far-away views and east longitudes are clipped, never a fault.
TEST(RedrawMap, FarAwayAndEastViewsDrawSafely) {
  const struct {
    double lat, lon;
    float range;
  } cases[] = {{-45, -170, 64}, {89.9, 179.9, 2048}, {0, -10, 0.001f}, {-89, 360, 1}};
  for (const auto& c : cases) {
    MapApp m("far_views");
    LoadMapList(m.app);
    m.SetView(c.lat, c.lon, c.range);
    m.st.PositList[1] = "FAR      151430 @151430/8959.99N/17959.99W/090/100/far";
    m.st.PositCount = 1;
    RedrawMap(m.app);
    DrawGrid(m.app);
    DrawMapBoxes(m.app);
    DrawRangeRings(m.app);
    EXPECT_EQ(m.st.CurrentScreen, "MAP");
    EXPECT_EQ(m.st.ChosenMap, 1);
    EXPECT_TRUE(std::isfinite(m.st.CursorX) && std::isfinite(m.st.CursorY));
  }
}

}  // namespace
}  // namespace zolt::maptest
