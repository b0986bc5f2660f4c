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

// The regional map of the fixture set at the list's own view: range 64
// around 37.75 N, 122.25 W.
class RegionMap : public ::testing::Test {
 protected:
  explicit RegionMap(VideoMode mode = VideoMode::Ega) : m("region", mode) { LoadMapList(m.app); }
  void Redraw() {
    RedrawMap(m.app);
    ASSERT_EQ(m.st.MapSlots[static_cast<size_t>(m.st.ShownSlot)].SlotName, "REGION.map");
  }
  MapApp m;
};

TEST_F(RegionMap, PolylinesInTheirPenColourAndHiddenWithTheirLayer) {
  const struct {
    const char* what;
    bool State::*layer;
    int colour;
    double lat, lon;  // a point of the line away from text and other lines
  } cases[] = {
      {"bay shore", &State::WaterOn, 11, 37.2, 122.4}, {"highway", &State::RoadsOn, 12, 37.9, 121.8},
      {"east road", &State::RoadsOn, 4, 38.0, 121.0},  {"county line", &State::LinesOn, 6, 37.7, 121.5},
      {"causeway", nullptr, 15, 37.5, 122.75},
  };
  Redraw();
  for (const auto& c : cases) EXPECT_EQ(m.PixelAt(ToScreen(m.st, c.lat, c.lon)), c.colour) << c.what;
  for (const auto& off : cases) {
    if (!off.layer) continue;
    m.st.*off.layer = false;
    Redraw();
    for (const auto& c : cases) {
      // A hidden line leaves nothing; the lines after it are still drawn.
      const bool hidden = c.layer == off.layer;
      EXPECT_EQ(m.PixelAt(ToScreen(m.st, c.lat, c.lon)), hidden ? 0 : c.colour) << c.what << " with " << off.what;
    }
    m.st.*off.layer = true;
  }
}

// Each record lands where its latitude and longitude project.
TEST_F(RegionMap, EveryVertexAtToScreenOfItsPosition) {
  Redraw();
  const MapSlot& slot = m.st.MapSlots[static_cast<size_t>(m.st.ShownSlot)];
  int colour = 0, checked = 0;
  for (int k = 1; k <= slot.RecordCount; ++k) {
    const MapPoint& p = slot.MapPoints[static_cast<size_t>(k)];
    if (p.X == 0) {
      colour = p.Y;
      continue;
    }
    const ScreenPoint at =
        ToScreen(m.st, slot.RefLat - p.Y / slot.UnitsPerDegree, slot.RefLon - p.X / slot.UnitsPerDegree);
    if (at.y < 3 * 14 + 1 || at.y > 24 * 14 || at.x < 0 || at.x > 639) continue;  // under the readout or off screen
    EXPECT_EQ(m.PixelAt(at), colour) << "record " << k;
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

TEST(DrawMap, PenRecordsBreakTheLineAndTheLastOfThemWins) {
  MapApp m("pens");
  m.WriteFile("MAPLIST.map", MapListLines(37.75, 122.25, 64, {"P.map,37.75,122.25,200"}));
  // A degree is 60 units: one unit is a minute. The body begins with a point,
  // so its first segment runs from the reference point.
  m.WriteFile("P.map", MapFileLines(38, 123, 60, 0,
                                    {"20,10", "0,0,13,first pen", "0,0,10,second pen", "30,30", "60,30", "0,-1,0,t"}));
  LoadMapList(m.app);
  m.st.PenColour = 9;  // the colour the last drawing ended with
  RedrawMap(m.app);
  auto at = [&](double x_units, double y_units) { return ToScreen(m.st, 38 - y_units / 60, 123 - x_units / 60); };
  // From the reference point to the first point, in the colour kept.
  EXPECT_EQ(m.PixelAt(at(0, 0)), 9);
  EXPECT_EQ(m.PixelAt(at(20, 10)), 9);
  EXPECT_EQ(m.PixelAt(at(45, 30)), 10);  // the second pen's colour
  // Nothing from the first point across the pens to the next line.
  const ScreenPoint gap = at(25, 20);
  const int gx = Round(gap.x), gy = Round(gap.y);
  EXPECT_EQ(m.CountColour(9, gx - 2, gy - 2, gx + 2, gy + 2) + m.CountColour(10, gx - 2, gy - 2, gx + 2, gy + 2), 0);
  EXPECT_EQ(m.CountColour(13, 0, 42, 639, 335), 0);
  EXPECT_EQ(m.st.PenColour, 0);  // the tag marker's colour is kept, never drawn
}

// D-59
TEST_F(RegionMap, CityTagEndsLeftOfItsPlaceWhileTheRangeAllows) {
  Redraw();
  const ScreenPoint harbor = ToScreen(m.st, 37.78, 122.42);
  const int row = Round(harbor.y / 14), col = Round(harbor.x / 8 - 11);
  EXPECT_EQ(row, 14);
  EXPECT_EQ(col, 25);
  EXPECT_EQ(Cols(m.Row(14), 25, 35), "Harbor City");  // shown at its maximum range of 64
  EXPECT_EQ(m.Row(14).find("Valley Town"), std::string::npos);

  // Valley Town (up to 32 miles) appears at 32 and is gone again at 64.
  m.SetView(37.6, 122.1, 32);
  Redraw();
  const ScreenPoint valley = ToScreen(m.st, 37.35, 121.9);
  EXPECT_EQ(Cols(m.Row(Round(valley.y / 14)), Round(valley.x / 8 - 11), Round(valley.x / 8 - 1)), "Valley Town");
  m.SetView(37.6, 122.1, 64);
  Redraw();
  EXPECT_EQ(m.scr.SnapshotText().find("Valley Town"), std::string::npos);
}

TEST_F(RegionMap, CitiesOffHidesTheTagsAndSaysSo) {
  m.st.CitiesOn = false;
  Redraw();
  EXPECT_EQ(m.Row(24), "[CtysON off]");
  EXPECT_EQ(m.scr.SnapshotText().find("Harbor City"), std::string::npos);
  m.st.CitiesOn = true;
  DrawCityTags(m.app);  // switched on: drawn over the present picture
  EXPECT_EQ(Cols(m.Row(14), 25, 35), "Harbor City");
}

TEST(DrawCityTags, TagsTooNearTheEdgesAreNotPrinted) {
  MapApp m("tag_edges");
  m.WriteFile("MAPLIST.map", MapListLines(37.75, 122.25, 64, {"E.map,37.75,122.25,200"}));
  // At range 64 a degree of longitude here is about 178 pixels.
  m.WriteFile("E.map", MapFileLines(38, 123, 60, 0,
                                    {"0,-1,0,tags", "Westernmost,37.75,123.6,64",  // x 213 - 1.35 * 178 = about 80
                                     "West,37.75,123.6,64",                        // a short name fits there
                                     "Easternmost,37.75,120.5,64",                 // x about 631: fits
                                     "Beyond,37.75,120.4,64",                      // x about 649
                                     "Topmost,38.8,122.25,64"}));                  // y about 3: the top row
  LoadMapList(m.app);
  RedrawMap(m.app);
  const std::string text = m.scr.SnapshotText();
  EXPECT_EQ(text.find("Westernmost"), std::string::npos);
  EXPECT_NE(text.find("West"), std::string::npos);
  EXPECT_NE(text.find("Easternmost"), std::string::npos);
  EXPECT_EQ(text.find("Beyond"), std::string::npos);
  EXPECT_EQ(text.find("Topmost"), std::string::npos);
}

TEST(DrawMap, StatusLineAndScaleBar) {
  const struct {
    VideoMode mode;
    float range;
    const char* status;
    int bar_y;
  } cases[] = {
      {VideoMode::Ega, 64, "| 64 miles", 348},
      {VideoMode::Ega, 0.5f, "| .5 miles", 349},
      {VideoMode::Cga16, 1024, "| 1024 miles", 199},  // 348 x 4/7 and 349 x 4/7 are both row 199
  };
  for (const auto& c : cases) {
    MapApp m("status_line", c.mode);
    LoadMapList(m.app);
    m.st.ViewRange = c.range;
    RedrawMap(m.app);
    EXPECT_EQ(RTrim(Cols(m.Row(25), 1, 24)), c.status);
    EXPECT_EQ(At(m.Row(25), 25), '|');
    EXPECT_EQ(m.PixelAt(100, c.bar_y), 14) << c.range;
    EXPECT_EQ(m.PixelAt(200, c.bar_y), 14) << c.range;
    EXPECT_NE(m.PixelAt(201, c.bar_y), 14) << c.range;  // 200 pixels long
    EXPECT_EQ(m.Row(1).substr(0, 4), " Rng");
  }
}

TEST(DrawGrid, CaptionsFollowTheRange) {
  const struct {
    float range;
    const char* caption;
  } cases[] = {
      {1, "Grid every 500 yards"},   {2, "Grid every 1000 yards"},   {4, "Grid every 1 minutes"},
      {64, "Grid every 15 minutes"}, {128, "Grid every 30 minutes"}, {256, "Grid in degrees"},
      {512, "Grid every 2 degrees"}, {1024, "Grid every 4 degrees"},
  };
  for (const auto& c : cases) {
    MapApp m("grid_caption");
    m.st.ViewRange = c.range;
    DrawGrid(m.app);
    EXPECT_EQ(m.Row(22), c.caption) << c.range;
  }
}

TEST(DrawGrid, LinesAroundTheMapCentre) {
  for (const VideoMode mode : {VideoMode::Ega, VideoMode::Cga16}) {
    MapApp m("grid_lines", mode);
    LoadMapList(m.app);
    RedrawMap(m.app);
    DrawGrid(m.app);
    const double cy = m.st.MapCenterY, mys = m.st.MapYScale, lf = m.st.LonFactor;
    EXPECT_EQ(cy, mode == VideoMode::Ega ? 200 : 100);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(m.PixelAt(600, cy + k * 49 * mys), 1) << k;
      EXPECT_EQ(m.PixelAt(600, cy - k * 49 * mys), 1) << k;
      EXPECT_EQ(m.PixelAt(320 + k * 50 * lf, 60 * mys), 1) << k;
      EXPECT_EQ(m.PixelAt(320 - k * 50 * lf, 60 * mys), 1) << k;
    }
    EXPECT_EQ(m.PixelAt(600, cy + 25 * mys), 0);
  }
}

TEST(DrawRangeRings, FullAndHalfRangeAtThePixelAspect) {
  const struct {
    VideoMode mode;
    int cy;
    int outer_dy, inner_dy;  // vertical radii: 4/3 x height / width of 274 and 137
  } cases[] = {{VideoMode::Ega, 200, 200, 100}, {VideoMode::Cga16, 100, 114, 57}};
  for (const auto& c : cases) {
    MapApp m("rings", c.mode);
    DrawRangeRings(m.app);
    EXPECT_EQ(m.PixelAt(320 + 274, c.cy), 7);
    EXPECT_EQ(m.PixelAt(320 - 274, c.cy), 7);
    EXPECT_EQ(m.PixelAt(320 + 137, c.cy), 7);
    EXPECT_EQ(m.PixelAt(320, c.cy - c.inner_dy), 7);
    EXPECT_EQ(m.PixelAt(320, c.cy + c.inner_dy), 7);
    if (c.cy - c.outer_dy >= 0) {
      EXPECT_EQ(m.PixelAt(320, c.cy - c.outer_dy), 7);
    }
    EXPECT_EQ(m.PixelAt(320, c.cy - c.inner_dy - 1), 0);
    EXPECT_EQ(m.PixelAt(320, c.cy), 0);
  }
}

TEST(DrawMapBoxes, EveryMapBoxedButOnlyLargeEnoughMapsNamed) {
  const struct {
    float range;
    bool detail_named;
  } cases[] = {{64, true}, {128, false}};  // half-size 30 against a quarter of the range
  for (const auto& c : cases) {
    MapApp m("boxes");
    LoadMapList(m.app);
    m.st.ViewRange = c.range;
    RedrawMap(m.app);
    DrawMapBoxes(m.app);
    const ScreenPoint centre = ToScreen(m.st, 37.8, 122.4);
    const double h = 30 * m.st.PixelsPerDegree / 60;
    const double w = h / 400 * 640 * m.st.CosCenterLat;
    EXPECT_EQ(m.PixelAt(centre.x, centre.y - h), 15) << c.range;
    EXPECT_EQ(m.PixelAt(centre.x + w, centre.y), 15) << c.range;
    const int row = Round((centre.y + h) / 14), col = Round((centre.x + w) / 8 - 10);
    EXPECT_EQ(Cols(m.Row(row), col, col + 9) == "DETAIL.map", c.detail_named) << c.range;
  }
}

}  // namespace
}  // namespace zolt::maptest
