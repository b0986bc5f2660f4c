// The operator's own GPS: fixes into the own record, which fixes are taken,
// how often the record changes, the notice while the GPS is away, the
// hourly watchdog, and real receivers' captures replayed as receiver output.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "map/view.h"
#include "platform/links/gps_link.h"
#include "plot/plot.h"
#include "stations/gps_fix.h"
#include "stations/lists.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

// A source that hands on what the test gives it.
class FakeGps : public GpsLink {
 public:
  void Read(std::vector<GpsReading>* out) override {
    out->insert(out->end(), waiting.begin(), waiting.end());
    waiting.clear();
  }
  bool IsUp() const override { return up; }
  unsigned Opens() const override { return opens; }
  const std::string& Name() const override { return name; }
  const GpsCounts& Counts() const override { return counts; }

  std::vector<GpsReading> waiting;
  bool up = true;
  unsigned opens = 1;
  std::string name = "fake";
  GpsCounts counts;
};

// A fix on 2009-07-24 (day 14449) at a time of day, at a latitude and
// longitude in minutes of arc.
GpsReading Fix(double seconds, double lat = 3245.6081, double lon = 649.4791, bool dated = true) {
  GpsReading r;
  r.has_date = dated;
  r.day = 14449;
  r.seconds = seconds;
  r.lat_minutes = lat;
  r.lon_minutes = lon;
  return r;
}

struct GpsApp {
  GpsApp() : s(StationDir()) {
    s.app.gps.link = &gps;
    s.app.gps.opens_seen = 1;
  }
  // The source gives `readings`, and the main loop's step runs.
  void Give(std::vector<GpsReading> readings) {
    gps.waiting = std::move(readings);
    GpsStep(s.app);
  }
  std::string Own() const { return s.st.PositList[0].Trimmed(); }
  std::string Position() const { return s.st.PositList[0].Cols(25, 51); }

  StationApp s;
  FakeGps gps;
};

struct AngleCase {
  double minutes;
  const char* latitude;
  const char* longitude;
};

// D-78: minutes rounded to the hundredth.
TEST(GpsFix, LatitudeAndLongitudeTextsToTheHundredthOfAMinute) {
  const std::vector<AngleCase> cases = {
      {3245.6081, "/5405.61N", "/05405.61E"},  {-2036.12, "/3356.12S", "/03356.12W"},
      {649.4791, "/1049.48N", "/01049.48E"},   {-9072.344, "/15112.34S", "/15112.34W"},
      {2888.99935, "/4809.00N", "/04809.00E"},  // 48 08.99935: the minutes carry into the degrees
      {59.996, "/0100.00N", "/00100.00E"},     {-0.004, "/0000.00N", "/00000.00E"},  // nothing left to be south of
      {-0.005, "/0000.01S", "/00000.01W"},     {10799.996, "/18000.00N", "/18000.00E"},
  };
  for (const AngleCase& c : cases) {
    EXPECT_EQ(GpsLongitudeText(c.minutes), c.longitude) << c.minutes;
    if (std::string(c.latitude).size() == 9) {
      EXPECT_EQ(GpsLatitudeText(c.minutes), c.latitude) << c.minutes;
    }
  }
}

// D-77
TEST(GpsFix, AFixMakesTheOwnRecordAsASatnavSpeedLineDoes) {
  GpsApp g;
  g.s.st.SatnavSeen = false;
  GpsReading fix = Fix(38826);
  fix.has_course = true;
  fix.course = 18.02;
  fix.has_speed = true;
  fix.knots = 0.24;
  g.Give({fix});
  EXPECT_EQ(g.Own(), "N0CALL    151430 +151430/5405.61N/01049.48E/018/000/GPS Fix");
  EXPECT_EQ(g.s.Row(25), "GPS POSIT: N0CALL    151430 +151430/5405.61N/01049.48E/018/000/GPS Fix");
  EXPECT_TRUE(g.s.st.SatnavSeen);
  EXPECT_EQ(g.s.app.gps.taken, 1u);
  // The own record is not a received position: nothing goes to the track.
  EXPECT_EQ(g.s.st.TrackCount, 0);
}

TEST(GpsFix, TheOwnStationIsDrawnWhereTheFixPutsIt) {
  GpsApp g;
  State& st = g.s.st;
  st.MapCenterLat = 37.75f;
  st.MapCenterLon = 122.25f;
  st.ViewRange = 64;
  g.s.app.scr.Clear();
  // The map's longitudes are west: a fix west of Greenwich in the bay, then
  // a degree further north.
  const ScreenPoint home = ToScreen(st, 37.75, 122.25);
  const ScreenPoint north = ToScreen(st, 38.75, 122.25);
  ASSERT_GT(home.y - north.y, 20);
  EXPECT_EQ(g.s.app.scr.PixelAt(Round(home.x) - 8, Round(home.y)), 0);
  g.Give({Fix(100, 37.75 * 60, -122.25 * 60)});
  EXPECT_EQ(g.s.st.PositList[0].Cols(25, 43), "/3745.00N/12215.00W");
  EXPECT_NE(g.s.app.scr.PixelAt(Round(home.x) - 8, Round(home.y)), 0);
  EXPECT_EQ(g.s.app.scr.PixelAt(Round(north.x) - 8, Round(north.y)), 0);
  g.s.Advance(1);
  g.Give({Fix(101, 38.75 * 60, -122.25 * 60)});
  EXPECT_NE(g.s.app.scr.PixelAt(Round(north.x) - 8, Round(north.y)), 0);
}

struct CourseCase {
  bool has_course;
  double course;
  bool has_speed;
  double knots;
  const char* course_speed;
};

TEST(GpsFix, CourseAndSpeedAsThreeDigitsEach) {
  const std::vector<CourseCase> cases = {
      {false, 0, false, 0, "000/000"},      {true, 270.4, false, 0, "270/000"}, {false, 0, true, 12.5, "000/013"},
      {true, 359.6, true, 0.49, "000/000"}, {true, 5, true, 1234, "005/999"},   {true, 99.5, true, 99.49, "100/099"},
  };
  GpsApp g;
  double t = 1000;
  for (const CourseCase& c : cases) {
    GpsReading fix = Fix(t += 5);
    fix.has_course = c.has_course;
    fix.course = c.course;
    fix.has_speed = c.has_speed;
    fix.knots = c.knots;
    g.s.Advance(1);
    g.Give({fix});
    EXPECT_EQ(g.s.st.PositList[0].Cols(45, 51), c.course_speed) << c.course << " " << c.knots;
  }
}

TEST(GpsFix, CourseAndSpeedOfTheSameSecondJoinTheFix) {
  GpsApp g;
  GpsReading vtg;
  vtg.kind = GpsReading::Kind::kCourseSpeed;
  vtg.has_course = true;
  vtg.course = 226;
  vtg.has_speed = true;
  vtg.knots = 7.6;
  // A course before any fix belongs to nothing.
  g.Give({vtg});
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 32), "0000.00");
  // An RMC, then the GGA and GLL of its second, then its VTG.
  GpsReading rmc = Fix(100), gga = Fix(100, 3245.6081, 649.4791, false);
  rmc.has_course = true;
  rmc.course = 90;
  rmc.has_speed = true;
  rmc.knots = 3;
  g.Give({rmc, gga, gga});
  EXPECT_EQ(g.Position(), "/5405.61N/01049.48E/090/003");
  g.s.Advance(1);
  g.Give({vtg});
  EXPECT_EQ(g.Position(), "/5405.61N/01049.48E/226/008");
  // The next second's GGA has neither.
  g.s.Advance(1);
  g.Give({Fix(101, 3245.7, 649.5, false)});
  EXPECT_EQ(g.Position(), "/5405.70N/01049.50E/000/000");
}

struct OrderCase {
  const char* name;
  std::vector<GpsReading> fixes;
  size_t taken, ignored;
  const char* latitude;  // of the fix that ends in the own record
};

// D-79
TEST(GpsFix, AFixOlderThanTheLastIsIgnored) {
  const double day = 86400;
  const std::vector<OrderCase> cases = {
      {"in order", {Fix(100, 60), Fix(101, 120)}, 2, 0, "0200.00N"},
      {"an older RMC", {Fix(101, 60), Fix(100, 120)}, 1, 1, "0100.00N"},
      {"the same second again", {Fix(100, 60), Fix(100, 120)}, 2, 0, "0200.00N"},
      {"an RMC of the day before",
       {Fix(100, 60),
        [&] {
          GpsReading r = Fix(day - 1, 120);
          r.day -= 1;
          return r;
        }()},
       1,
       1,
       "0100.00N"},
      {"a GGA a little before the last", {Fix(100, 60), Fix(99, 120, 0, false)}, 1, 1, "0100.00N"},
      {"a GGA past midnight", {Fix(day - 2, 60), Fix(1, 120, 0, false)}, 2, 0, "0200.00N"},
      {"an RMC of the new day after it",
       {Fix(day - 2, 60), Fix(1, 120, 0, false),
        [&] {
          GpsReading r = Fix(2, 180);
          r.day += 1;
          return r;
        }()},
       3,
       0,
       "0300.00N"},
      {"an RMC of the old day after it",
       {Fix(day - 2, 60), Fix(1, 120, 0, false), Fix(day - 1, 180)},
       2,
       1,
       "0200.00N"},
      {"GGAs alone",
       {Fix(50000, 60, 0, false), Fix(50001, 120, 0, false), Fix(49000, 180, 0, false)},
       2,
       1,
       "0200.00N"},
  };
  for (const OrderCase& c : cases) {
    GpsApp g;
    g.Give(c.fixes);
    EXPECT_EQ(g.s.app.gps.taken, c.taken) << c.name;
    EXPECT_EQ(g.s.app.gps.ignored, c.ignored) << c.name;
    EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), c.latitude) << c.name;
  }
}

// D-79
TEST(GpsFix, TheLastFixIsForgottenWhenTheSourceComesBack) {
  GpsApp g;
  g.Give({Fix(500, 60)});
  g.s.Advance(1);
  g.Give({Fix(400, 120)});
  EXPECT_EQ(g.s.app.gps.ignored, 1u);
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0100.00N");
  // Plugged in again: its clock may well start earlier than before.
  g.gps.opens = 2;
  g.s.Advance(1);
  g.Give({Fix(400, 120)});
  EXPECT_EQ(g.s.app.gps.ignored, 1u);
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0200.00N");
}

// D-79
TEST(GpsFix, TheOwnRecordChangesAtMostOnceASecond) {
  GpsApp g;
  g.Give({Fix(100, 60)});
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0100.00N");
  // A receiver talking ten times a second: the record waits for its second.
  for (int k = 1; k <= 9; ++k) {
    g.s.Advance(0.1);
    g.Give({Fix(100 + k * 0.1, 60 + k)});
    EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0100.00N") << k;
  }
  g.s.Advance(0.1);
  g.Give({});
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0109.00N");
  // Nothing new: the record and row 25 stay as they are.
  g.s.app.scr.PrintAt(25, 1, Spaces(79));
  g.s.Advance(2);
  g.Give({});
  EXPECT_EQ(g.s.Row(25), "");
}

// D-80
TEST(GpsFix, GoneNoticeGivesWayToTheTncNotice) {
  GpsApp g;
  auto notice = [&] { return RTrim(From(g.s.Row(2), 60)); };
  g.gps.up = false;
  g.Give({});
  EXPECT_EQ(notice(), "{GPS gone}");
  // The TNC link goes down too: its notice stands.
  g.s.app.tnc.down = true;
  ShowNotice(g.s.app, "{TNC link down}");
  g.Give({});
  EXPECT_EQ(notice(), "{TNC link down}");
  // It comes back and clears its notice: the GPS's comes back.
  g.s.app.tnc.down = false;
  ClearNotice(g.s.app);
  g.Give({});
  EXPECT_EQ(notice(), "{GPS gone}");
  // Another notice stands there until it goes; a screen drawn anew.
  ShowNotice(g.s.app, "MAP1-NotFound");
  g.Give({});
  EXPECT_EQ(notice(), "MAP1-NotFound");
  g.s.app.scr.Clear();
  g.Give({});
  EXPECT_EQ(notice(), "{GPS gone}");
  // The GPS comes back: its notice goes, and only its own.
  g.gps.up = true;
  g.gps.opens = 2;
  g.Give({Fix(100, 60)});
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(g.s.st.PositList[0].Cols(26, 33), "0100.00N");
  g.gps.up = false;
  g.Give({});
  ShowNotice(g.s.app, "MAP1-NotFound");
  g.gps.up = true;
  g.Give({});
  EXPECT_EQ(notice(), "MAP1-NotFound");
}

// D-77
TEST(GpsFix, WatchdogSaysNoGpsDataWithoutTheKeypadHint) {
  GpsApp g;
  g.s.st.SatnavPort = true;  // the configuration's receiver gives way to the GPS
  g.s.app.scr.Clear();
  g.s.st.HourNumber = 15;
  HourlyStep(g.s.app);
  EXPECT_EQ(RTrim(g.s.Row(12)), Spaces(31) + "NO GPS DATA!");
  EXPECT_EQ(g.s.Row(13), "");
  g.s.app.scr.Clear();
  g.Give({Fix(100, 60)});
  g.s.app.scr.Clear();
  g.s.st.HourNumber = 16;
  HourlyStep(g.s.app);
  EXPECT_EQ(g.s.Row(12), "");
  g.s.st.HourNumber = 17;
  HourlyStep(g.s.app);
  EXPECT_EQ(RTrim(g.s.Row(12)), Spaces(31) + "NO GPS DATA!");
}

struct CaptureCase {
  const char* file;
  size_t taken, ignored;
  const char* own;  // the own record from column 25, or "" when untouched
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.file; }

class GpsCaptureTest : public ::testing::TestWithParam<CaptureCase> {};

// Each capture as a receiver prints it, read through the NMEA receiver's
// source. The fixes and last positions are read off the captures: their
// last RMC, GGA or GLL with a fix, its RMC's or VTG's course and speed.
TEST_P(GpsCaptureTest, LastFixOfTheCaptureIsTheOwnPosition) {
  const CaptureCase& c = GetParam();
  std::ifstream in(std::string(ZOLT_NMEA_DIR) + "/" + c.file, std::ios::binary);
  ASSERT_TRUE(in) << c.file;
  std::stringstream bytes;
  bytes << in.rdbuf();
  StationApp s(StationDir());
  const std::string before = s.st.PositList[0].Trimmed();
  std::unique_ptr<InjectLink> receiver = OpenSilentLink("receiver");
  InjectLink* raw = receiver.get();
  std::unique_ptr<GpsLink> gps = OpenNmeaGps(
      "receiver", [&] { return std::move(receiver); }, [] { return 0.0; });
  s.app.gps.link = gps.get();
  s.app.gps.opens_seen = gps->Opens();
  raw->Inject(bytes.str());
  GpsStep(s.app);
  EXPECT_EQ(s.app.gps.taken, c.taken);
  EXPECT_EQ(s.app.gps.ignored, c.ignored);
  if (std::string(c.own).empty()) {
    EXPECT_EQ(s.st.PositList[0].Trimmed(), before);
  } else {
    EXPECT_EQ(s.st.PositList[0].From(25), Pad(c.own, 56));
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, GpsCaptureTest,
                         ::testing::Values(CaptureCase{"garmin17n.log", 6, 0, "/5213.14N/02100.65E/226/000/GPS Fix"},
                                           CaptureCase{"gp-320fw-2019-04-07-coldboot.log", 5, 0,
                                                       "/4809.00N/01135.08E/000/000/GPS Fix"},
                                           CaptureCase{"hab-gpspi.log", 9, 0, "/4804.14N/01621.54E/000/000/GPS Fix"},
                                           CaptureCase{"nl402u.log", 27, 0, "/5405.61N/01049.49E/014/000/GPS Fix"},
                                           CaptureCase{"saab-r4.log", 18, 0, "/5012.79N/00806.88W/003/001/GPS Fix"},
                                           CaptureCase{"ublox-lea-5q.log", 0, 0, ""}));

}  // namespace
}  // namespace zolt
