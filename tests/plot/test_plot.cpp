#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "files/logs.h"
#include "map/map_app.h"
#include "map/maplist.h"
#include "map/view.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt::maptest {
namespace {

// A position record: call, kind, report stamp, latitude and longitude
// fields, then whatever follows the longitude's "/" (course/speed/comment).
std::string Posit(const std::string& call, char kind, const std::string& stamp, const std::string& lat,
                  const std::string& lon, const std::string& rest) {
  return Pad(call, 9) + " 151430 " + std::string(1, kind) + stamp + "/" + lat + "/" + lon + "/" + rest;
}

TEST(LoadStation, ReadsTheFieldsOfTheRecord) {
  const struct {
    std::string record;
    float lat, lon, course, speed;
    int comment_column;
    const char* comment;
    bool weather;
  } cases[] = {
      {Posit("N0CALL", '@', "151425", "3745.50N", "12225.25W", "090/015/hello"), 37.758333f, 122.420833f, 90, 15, 53,
       "hello", false},
      {Posit("SOUTH", '!', "******", "3330.00S", "07030.00W", "Fixed site"), -33.5f, 70.5f, 0, 0, 45, "Fixed site",
       false},
      {Posit("LOWER", '!', "******", "1015.00s", "00515.00W", "x"), -10.25f, 5.25f, 0, 0, 45, "x", false},
      // D-60: a hemisphere column holding neither N nor S is read as north.
      {Posit("NOHEMI", '!', "******", "1015.00X", "00515.00W", "x"), 10.25f, 5.25f, 0, 0, 45, "x", false},
      {Posit("ZEROS", '@', "151400", "3800.00N", "12200.00W", "000/000/parked"), 38, 122, 0, 0, 53, "parked", false},
      {Posit("PCT", '@', "151400", "3800.00N", "12200.00W", "09%/015/odd"), 38, 122, 0, 15, 53, "odd", false},
      {Posit("PCT2", '@', "151400", "3800.00N", "12200.00W", "%%%/%%%/odd"), 38, 122, 0, 0, 45, "%%%/%%%/odd", false},
      // A comment at column 45 that starts with a number is read as a course.
      {Posit("STREET", '!', "******", "3800.00N", "12200.00W", "123 Main st"), 38, 122, 123, 0, 53, " st", false},
      {Posit("WXSTN", '+', "******", "3800.00N", "12200.00W", "WX:temp"), 38, 122, 0, 0, 45, "WX:temp", true},
      {Posit("WX2", '@', "151400", "3800.00N", "12200.00W", "000/000/wx:rain"), 38, 122, 0, 0, 53, "wx:rain", true},
      {"NEW       151430 @******/0000.00N/00000.00W/000/000", 0, 0, 0, 0, 53, "", false},
  };
  for (const auto& c : cases) {
    MapApp m("load_station");
    m.st.PositList[3] = c.record;
    m.st.PositMarks[3] = -1;
    LoadStation(m.app, 3);
    const std::string call = Left(c.record, 9);
    EXPECT_EQ(m.st.StationCall, call);
    EXPECT_EQ(m.st.StationKind, c.record[17]) << call;
    EXPECT_EQ(m.st.ReportTime, c.record.substr(18, 6)) << call;
    EXPECT_NEAR(m.st.StationLat, c.lat, 1e-4) << call;
    EXPECT_NEAR(m.st.StationLon, c.lon, 1e-4) << call;
    EXPECT_EQ(m.st.StationCourse, c.course) << call;
    EXPECT_EQ(m.st.StationSpeed, c.speed) << call;
    EXPECT_EQ(m.st.CommentColumn, c.comment_column) << call;
    EXPECT_EQ(RTrim(m.st.StationComment), c.comment) << call;
    EXPECT_EQ(m.st.IsWeather, c.weather) << call;
    EXPECT_EQ(m.st.StationMarked, -1) << call;
  }
}

// The latitude, longitude, course and speed fields are read exactly as Val
// reads them, whatever they hold: digits with or without a point, blanks,
// signs, a second point, an exponent, nothing.
TEST(LoadStation, NumberFieldsAreReadAsValReadsThem) {
  const struct {
    const char* lat;  // 7 columns: degrees (2) and minutes (5)
    const char* lon;  // 8 columns: degrees (3) and minutes (5)
    const char* course_speed;
  } cases[] = {
      {"3700.61", "12225.97", "090/015"}, {"0000.00", "00000.00", "000/000"}, {"89.5999", "179.9999", "359/999"},
      {" 7 0.6 ", " 12 5.9 ", " 9 / 1 "}, {"3-00.61", "-2225.97", "-90/+15"}, {"37.0.61", "1.2.3.45", "1.5/2.5"},
      {"3E1.2E1", "1E212E-1", "1E2/2D1"}, {"       ", "        ", "   /   "}, {"37..612", "122..345", "..1/1.."},
      {"0012.34", "00012.34", "005/.50"},
  };
  for (const auto& c : cases) {
    MapApp m("load_station_numbers");
    const std::string lat(c.lat), lon(c.lon), cs(c.course_speed);
    m.st.PositList[1] = Pad("NUM", 9) + " 151430 @151400/" + lat + "N/" + lon + "W/" + cs + "/x";
    LoadStation(m.app, 1);
    const float want_lat =
        static_cast<float>(Val(lat.substr(0, 2))) + static_cast<float>(Val(lat.substr(2, 5))) / 60.0f;
    const float want_lon =
        static_cast<float>(Val(lon.substr(0, 3))) + static_cast<float>(Val(lon.substr(3, 5))) / 60.0f;
    EXPECT_EQ(m.st.StationLat, want_lat) << lat;
    EXPECT_EQ(m.st.StationLon, want_lon) << lon;
    EXPECT_EQ(m.st.StationCourse, static_cast<float>(Val(cs.substr(0, 3)))) << cs;
    EXPECT_EQ(m.st.StationSpeed, static_cast<float>(Val(cs.substr(4, 3)))) << cs;
  }
}

// A view without a map: range 64 around 38 N, 122 W on a cleared screen.
class Plotting : public ::testing::Test {
 protected:
  explicit Plotting(VideoMode mode = VideoMode::Ega) : m("plotting", mode) { SetUpView(); }

  void SetUpView() {
    m.WriteFile("MAPLIST.map", MapListLines(38, 122, 64, {"NONE.map,0,0,1"}));
    m.st.MapListFile = "MAPLIST.map";
    LoadMapList(m.app);
    RedrawMap(m.app);
    m.scr.Clear();
  }

  ScreenPoint Plot(const std::string& record, int mark = 0) {
    m.st.PositList[1] = record;
    m.st.PositMarks[1] = mark;
    LoadStation(m.app, 1);
    PlotStation(m.app);
    return ToScreen(m.st, m.st.StationLat, m.st.StationLon);
  }

  MapApp m;
};

TEST_F(Plotting, SymbolColourTellsTheKind) {
  const struct {
    char kind;
    const char* rest;
    int colour;
  } cases[] = {
      {'@', "000/000/", 15},   {'!', "x", 15}, {'*', "x", 13},
      {'+', "x", 14},          {'#', "x", 12}, {'+', "WX:temp", 9},  // weather wins over the kind
      {'@', "000/000/WX:", 9},
  };
  for (const auto& c : cases) {
    m.scr.Clear();
    const ScreenPoint p = Plot(Posit("K1ABC", c.kind, "151400", "3750.00N", "12210.00W", c.rest));
    // Radius 8 across; on EGA 8 x 4/3 x 350 / 640, about 6, up and down.
    EXPECT_EQ(m.PixelAt(p.x - 8, p.y), c.colour) << c.kind << " " << c.rest;
    EXPECT_EQ(m.PixelAt(p.x, p.y - 6), c.colour) << c.kind << " " << c.rest;
  }
}

TEST_F(Plotting, LeaderPointsAlongTheCourseWithALengthFromTheSpeed) {
  const struct {
    const char* course_speed;
    double dx, dy;  // the leader's end from the centre
  } cases[] = {
      {"000/010/", 0, -9 * std::log(10.0)},  // up, about 21 pixels
      {"090/100/", 9 * std::log(100.0), 0},  // right, about 41
      {"180/050/", 0, 9 * std::log(50.0)},   // down
      {"270/020/", -9 * std::log(20.0), 0},  // left
  };
  for (const auto& c : cases) {
    m.scr.Clear();
    const ScreenPoint p = Plot(Posit("MOVER", '@', "151400", "3800.00N", "12200.00W", c.course_speed));
    const double len = std::hypot(c.dx, c.dy);
    const double ux = c.dx / len, uy = c.dy / len;
    EXPECT_EQ(m.PixelAt(p.x + ux * (len - 1), p.y + uy * (len - 1)), 15) << c.course_speed;
    EXPECT_EQ(m.PixelAt(p.x + ux * (len + 2), p.y + uy * (len + 2)), 0) << c.course_speed;
  }
}

TEST_F(Plotting, NoSpeedOrLeadersOffGivesADot) {
  for (const bool leaders : {true, false}) {
    m.scr.Clear();
    m.st.LeadersOn = leaders;
    const char* rest = leaders ? "045/000/" : "045/050/";
    const ScreenPoint p = Plot(Posit("STILL", '*', "151400", "3800.00N", "12200.00W", rest));
    EXPECT_EQ(m.PixelAt(p), 15);
    EXPECT_EQ(m.CountColour(15, Round(p.x) - 7, Round(p.y) - 7, Round(p.x) + 7, Round(p.y) + 7), 1);
  }
}

// What a reduced map shows: only marked rows, and on "J" only weather
// stations; the full map shows everything.
struct ReducedCase {
  bool full;
  int mark;
  const char* last_key;
  bool weather;
  bool drawn;
};
const ReducedCase kReducedCases[] = {
    {true, 0, "", false, true},    {false, 0, "#", false, false}, {false, -1, "#", false, true},
    {false, 0, "J", false, false}, {false, 0, "J", true, true},   {false, 0, "#", true, false},
};

TEST_F(Plotting, ReducedMapsShowOnlyMarkedRowsAndOnJWeather) {
  for (const ReducedCase& c : kReducedCases) {
    m.scr.Clear();
    m.st.FullDisplay = c.full;
    m.st.LastKey = c.last_key;
    const ScreenPoint p =
        Plot(Posit("FILTER", '@', "151400", "3800.00N", "12210.00W", c.weather ? "000/000/WX:" : "000/000/"), c.mark);
    EXPECT_EQ(m.PixelAt(p.x - 8, p.y) != 0, c.drawn) << c.full << c.mark << c.last_key << c.weather;
    EXPECT_EQ(m.scr.SnapshotText().find("FILTER") != std::string::npos, c.drawn);
  }
}

TEST_F(Plotting, ANewReportIsPlottedWhereTheDisplayShowsIt) {
  // A report logged on the map is drawn as PlotStation draws it: loading
  // it is left out only where the display would show nothing of it.
  for (const ReducedCase& c : kReducedCases) {
    m.scr.Clear();
    m.st.FullDisplay = c.full;
    m.st.LastKey = c.last_key;
    m.st.CurrentScreen = "MAP";
    m.st.PositCount = 1;
    m.st.CurrentPosit = 1;
    m.st.PositMarks[1] = c.mark;
    m.st.PositList[1] = Posit("LOGGED", '@', "151400", "3800.00N", "12210.00W", c.weather ? "000/000/WX:" : "000/000/");
    EXPECT_TRUE(!c.drawn || DisplayMayShow(m.st, c.mark));
    LogTrack(m.app);
    EXPECT_EQ(m.scr.SnapshotText().find("LOGGED") != std::string::npos, c.drawn)
        << c.full << c.mark << c.last_key << c.weather;
  }
}

TEST_F(Plotting, CallsignTagThreeColumnsRightOfTheSymbol) {
  const ScreenPoint p = Plot(Posit("W6TAG-9", '@', "151400", "3750.00N", "12210.00W", "000/000/"));
  const int row = Round(p.y / 14), col = Round(p.x / 8 + 3);
  EXPECT_EQ(Cols(m.Row(row), col, col + 6), "W6TAG-9");
  m.scr.Clear();
  m.st.TagsOn = false;
  Plot(Posit("W6TAG-9", '@', "151400", "3750.00N", "12210.00W", "000/000/"));
  EXPECT_EQ(m.scr.SnapshotText().find("W6TAG"), std::string::npos);
}

TEST_F(Plotting, NoTagNearTheEdgesOrOnTheTopRow) {
  // At range 64 one degree is 187.5 pixels down and about 177 across.
  const struct {
    const char* lat;
    const char* lon;
    bool tagged;
  } cases[] = {
      {"3800.00N", "12148.00W", true},   // x about 379
      {"3800.00N", "12348.00W", false},  // x about 1: too near the left edge
      {"3800.00N", "12040.00W", true},   // x about 556
      {"3800.00N", "12038.00W", false},  // x about 562: too far right
      {"3804.00N", "12200.00W", true},   // y 187.5
      {"3903.00N", "12200.00W", false},  // y about 3: the top row
  };
  for (const auto& c : cases) {
    m.scr.Clear();
    const ScreenPoint p = Plot(Posit("EDGE", '@', "151400", c.lat, c.lon, "000/000/"));
    EXPECT_EQ(m.scr.SnapshotText().find("EDGE") != std::string::npos, c.tagged) << p.x << " " << p.y;
  }
}

// A tag is cut at column 80: a nine-character call near the bottom right
// would otherwise wrap off row 25 and scroll the whole page at every plot.
// A call holding a line feed is printed with a blank in its place.
// D-61
TEST_F(Plotting, ATagNeverScrollsThePage) {
  const struct {
    const char* call;
    const char* lat;
    int row;
    const char* shown;
  } cases[] = {
      {"W9ABCD-15", "3714.00N", 25, "W9ABCD-1"},
      {"W9ABCD-15", "3800.00N", 14, "W9ABCD-1"},
      {"N1\nAB", "3714.00N", 25, "N1 AB"},
      {"N1\rAB", "3800.00N", 14, "N1 AB"},
  };
  for (const auto& c : cases) {
    m.scr.Clear();
    m.scr.PrintAt(1, 1, "TOP ROW");
    const ScreenPoint p = Plot(Posit(c.call, '@', "151400", c.lat, "12040.00W", "000/000/"));
    const int row = Round(p.y / 14), col = Round(p.x / 8 + 3);
    ASSERT_EQ(col, 73) << c.call;
    ASSERT_EQ(row, c.row) << c.call << " " << c.lat;
    EXPECT_EQ(m.Row(1), "TOP ROW") << c.call << " " << c.lat;
    EXPECT_EQ(Cols(m.Row(row), col, 80), c.shown) << c.call << " " << c.lat;
    EXPECT_EQ(m.Row(row + 1 > 25 ? 24 : row + 1), "") << c.call << " " << c.lat;
  }
}

TEST_F(Plotting, NoPositionNothingDrawnNotEvenTheTag) {
  Plot("NOWHERE   151430 @******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(m.scr.SnapshotText().find("NOWHERE"), std::string::npos);
  EXPECT_EQ(m.CountColour(15, 0, 0, 639, 349), 0);
}

TEST_F(Plotting, OwnStationIsDrawnLastOnTop) {
  m.st.PositList[0] = Posit("N0CALL", '+', "151400", "3800.00N", "12200.00W", "Home");
  m.st.PositList[1] = Posit("OTHER", '*', "151400", "3800.00N", "12200.00W", "x");
  m.st.PositCount = 1;
  PlotStations(m.app);
  EXPECT_EQ(m.PixelAt(320 - 8, 200), 14);
}

TEST_F(Plotting, CgaLeadersAreHalfAsTallAsWide) {
  MapApp cga("plotting_cga", VideoMode::Cga16);
  cga.WriteFile("MAPLIST.map", MapListLines(38, 122, 64, {"NONE.map,0,0,1"}));
  LoadMapList(cga.app);
  RedrawMap(cga.app);
  cga.scr.Clear();
  cga.st.PositList[1] = Posit("UP", '@', "151400", "3800.00N", "12200.00W", "000/100/");
  LoadStation(cga.app, 1);
  PlotStation(cga.app);
  const double len = 9 * std::log(100.0) * 0.5;
  EXPECT_EQ(cga.PixelAt(320, 100 - len + 1), 15);
  EXPECT_EQ(cga.PixelAt(320, 100 - len - 2), 0);
}

TEST_F(Plotting, LeaderEndIsCutAtTwiceTheRange) {
  m.st.PositList[1] = Posit("EAST", '@', "151400", "3800.00N", "12200.00W", "090/000/");
  LoadStation(m.app, 1);
  const double px_per_mile = 187.5 / 60 * m.st.LonFactor;
  EXPECT_NEAR(LeaderEnd(m.app, 30).x, 320 + 30 * px_per_mile, 1e-3);
  EXPECT_NEAR(LeaderEnd(m.app, 1000).x, 320 + 128 * px_per_mile, 1e-3);
  EXPECT_NEAR(LeaderEnd(m.app, 1000).y, 200, 1e-3);
}

// Dead reckoning moves each station along its course by speed x hours
// since its report; the last station's projected place is left loaded.
TEST_F(Plotting, DeadReckoningHours) {
  const struct {
    int day, hour, minute;  // now
    const char* stamp;
    double hours;
  } cases[] = {
      {1, 1, 0, "302300", 26},     // from last month
      {15, 14, 30, "151530", 1},   // an hour in the future counts as an hour
      {15, 14, 30, "151800", 24},  // more than two hours in the future: a day
      {15, 14, 30, "101430", 96},  // older than four days: four days
      {15, 14, 30, "******", 0},   // no stamp: now
      {15, 14, 30, "001200", 0},   // day 0: now
      {15, 14, 30, "151200", 2.5},
  };
  for (const auto& c : cases) {
    m.st.ViewRange = 2048;  // far enough not to cut the line
    m.st.DayNumber = c.day;
    m.st.HourNumber = c.hour;
    m.st.MinuteNumber = c.minute;
    m.st.PositList[1] = Posit("DR", '@', c.stamp, "3800.00N", "12200.00W", "090/006/");
    m.st.PositCount = 1;
    DeadReckon(m.app);
    EXPECT_NEAR(m.st.StationLon, 122 - 6 * c.hours / 60, 1e-4) << c.stamp;
    EXPECT_NEAR(m.st.StationLat, 38, 1e-4) << c.stamp;
    EXPECT_FALSE(m.st.DeadReckoned);
  }
}

TEST_F(Plotting, DeadReckonedSymbolAndLineInLightCyan) {
  m.st.PositList[1] = Posit("DR", '@', "151130", "3800.00N", "12200.00W", "090/010/");  // 3 hours, 30 miles
  m.st.PositList[2] = Posit("WX", '@', "151130", "3750.00N", "12200.00W", "090/010/WX:");
  m.st.PositCount = 2;
  DeadReckon(m.app);
  const ScreenPoint from = ToScreen(m.st, 38, 122);
  const ScreenPoint to = ToScreen(m.st, 38, 122 - 0.5);
  EXPECT_EQ(m.PixelAt((from.x + to.x) / 2, from.y), 11);
  EXPECT_EQ(m.PixelAt(to.x, to.y - 6), 11);
  EXPECT_NE(m.scr.SnapshotText().find("DR"), std::string::npos);
  // The weather station is not projected.
  const ScreenPoint wx = ToScreen(m.st, 37 + 50 / 60.0, 122);
  EXPECT_EQ(m.CountColour(11, Round(wx.x) + 10, Round(wx.y) - 9, 639, Round(wx.y) + 9), 0);
}

TEST_F(Plotting, DeadReckonedLineCutAtTwiceTheRange) {
  m.st.PositList[1] = Posit("FAST", '@', "150430", "3800.00N", "12200.00W", "270/060/");  // 10 hours at 60
  m.st.PositCount = 1;
  DeadReckon(m.app);
  EXPECT_NEAR(m.st.StationLon, 122 + 128 / 60.0, 1e-4);
}

TEST_F(Plotting, BearingLinesForACourseWithoutSpeed) {
  const struct {
    const char* course_speed;
    bool line;
  } cases[] = {{"270/000/", true}, {"000/000/", false}, {"270/005/", false}};
  for (const auto& c : cases) {
    m.scr.Clear();
    m.st.PositList[1] = Posit("DF", '@', "151400", "3800.00N", "12200.00W", c.course_speed);
    m.st.PositCount = 1;
    BearingLines(m.app);
    // Twice the range to the left: past the left edge from the centre.
    EXPECT_EQ(m.PixelAt(2, 200) == 11, c.line) << c.course_speed;
    EXPECT_EQ(m.PixelAt(300, 200) == 11, c.line) << c.course_speed;
    EXPECT_EQ(m.CountColour(11, 321, 0, 639, 349), 0);
    EXPECT_EQ(m.CountColour(15, 0, 0, 639, 349), 0);  // no symbols
  }
}

}  // namespace
}  // namespace zolt::maptest
