// Navigation sentences from other stations (GGA, GLL, VTG), the SATNAV
// receiver on COM2 and its watchdog, and real receiver captures replayed as
// frame text and as receiver lines, each against its own expected result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/backup.h"
#include "files/logs.h"
#include "map/hook.h"
#include "stations/lists.h"
#include "stations/navigation.h"
#include "stations/station_app.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

TEST(Navigation, GgaWithHourOffsetThenVtgIsLoggedOnce) {
  StationApp s(StationDir());
  s.st.GpsHourOffset = -5;
  s.Rx("KB6GPS>BEACON:$GPGGA,123456,1234.56,N,12345.67,W,1,05,1.5,100,M,,,,*47");
  ASSERT_EQ(s.st.PositCount, 1);
  EXPECT_EQ(s.st.PositList[1].Trimmed(), "KB6GPS    151430 @150734/1234.56N/12345.67W/GPS FIX");
  EXPECT_EQ(s.st.TrackCount, 0);
  EXPECT_EQ(s.st.PendingFixIndex, 1);
  EXPECT_EQ(s.st.NowStamp, "151430");  // back to the system clock
  EXPECT_TRUE(StartsWith(s.Row(25), "Add: KB6GPS")) << s.Row(25);
  s.Rx("$GPVTG,054,T,034,M,005,N,009,K*4A");
  EXPECT_EQ(s.st.PositList[1].Trimmed(), "KB6GPS    151430 @150734/1234.56N/12345.67W/054/009/SAT fix");
  ASSERT_EQ(s.st.TrackCount, 1);
  EXPECT_EQ(s.st.TrackHistory[1], s.st.PositList[1]);
  EXPECT_EQ(s.st.PendingFixIndex, 0);
  EXPECT_TRUE(StartsWith(s.Row(25), "VTG: $GPVTG,054")) << s.Row(25);
  EXPECT_EQ(s.st.PacketsHeard, 1);  // the sentence without a header is no frame
}

struct HourCase {
  const char* hour;
  float offset;
  const char* local;
};

void PrintTo(const HourCase& c, std::ostream* os) { *os << c.hour << " " << c.offset; }

class GgaHourTest : public ::testing::TestWithParam<HourCase> {};

// D-73
TEST_P(GgaHourTest, LocalHourStaysWithinTheDay) {
  StationApp s(StationDir());
  s.st.GpsHourOffset = GetParam().offset;
  const std::string line = std::string("KB6GPS>BEACON:$GPGGA,") + GetParam().hour + "5959,1234.56,N,12345.67,W,0";
  s.Rx(line);
  EXPECT_TRUE(StartsWith(s.Row(25), "Add: ")) << s.Row(25);  // a new station's record
  s.Rx(line);
  EXPECT_EQ(s.st.PositList[1].Cols(18, 24), std::string("@15") + GetParam().local + "59");
  EXPECT_EQ(s.st.PositList[1].From(44), Pad("/Last gps fix", 37));
  EXPECT_TRUE(StartsWith(s.Row(25), "GPS: ")) << s.Row(25);
}

INSTANTIATE_TEST_SUITE_P(Hours, GgaHourTest,
                         ::testing::Values(HourCase{"23", 2, "01"}, HourCase{"02", -5, "21"}, HourCase{"12", 0, "12"},
                                           HourCase{"00", -1, "23"}, HourCase{"23", 1, "00"}, HourCase{"xx", 3, "03"}));

TEST(Navigation, GllStationIsLoggedWhenItsNextFixArrives) {
  StationApp s(StationDir());
  s.Rx("KB6GLL>BEACON:$GPGLL,3800.00,N,12200.00,W,123456,A");
  EXPECT_EQ(s.st.PositList[1].Trimmed(), "KB6GLL    151430 @151430/3800.00N/12200.00W/Last NMEA fix");
  EXPECT_EQ(s.st.TrackCount, 0);
  s.Rx("KB6GLL>BEACON:$GPGLL,3800.10,N,12200.10,W,123506,A");
  ASSERT_EQ(s.st.TrackCount, 1);
  EXPECT_EQ(s.st.TrackHistory[1].Cols(26, 33), "3800.00N");
  EXPECT_EQ(s.st.PositList[1].Cols(26, 33), "3800.10N");
  EXPECT_TRUE(StartsWith(s.Row(25), "Hrd: KB6GLL")) << s.Row(25);
}

TEST(Navigation, LoranFixHasItsOwnCommentAndTag) {
  StationApp s(StationDir());
  s.Rx("KB6LOR>BEACON:$LCGLL,3810.00,N,12210.00,W");
  EXPECT_EQ(s.st.PositList[1].Trimmed(), "KB6LOR    151430 @151430/3810.00N/12210.00W/Last LORAN fix");
  EXPECT_TRUE(StartsWith(s.Row(25), "LOR:KB6LOR")) << s.Row(25);
}

TEST(Navigation, VtgAloneCreatesNothing) {
  StationApp s(StationDir());
  s.RxAll({"KB6VTG>BEACON:$GPVTG,090,T,,,,,,,N", "$GPVTG,090,T,034,M,005,N,009,K"});
  EXPECT_EQ(s.st.PositCount, 0);
  EXPECT_EQ(s.st.TrackCount, 0);
  EXPECT_EQ(s.st.LatestCount, 1);
}

// D-69
TEST(Navigation, HeaderlessVtgNeverReachesTheOwnRecord) {
  StationApp s(StationDir());
  const Record80 own = s.st.PositList[0];
  s.RxAll({"KB6AAA>BEACON:N0CALL   *151427/3740.00N/12220.00W/000/000/x", "$GPVTG,090,T,034,M,005,N,009,K"});
  EXPECT_EQ(s.st.PositList[0], own);
  EXPECT_EQ(s.st.TrackCount, 0);
}

// D-73
TEST(Navigation, ShortSentenceKeepsTheRecordColumns) {
  StationApp s(StationDir());
  s.Rx("KB6III>BEACON:$GPGGA,12");
  const Record80& rec = s.st.PositList[1];
  EXPECT_EQ(rec.Cols(18, 25), "@1512  /");
  EXPECT_EQ(rec.At(34), '/');
  EXPECT_EQ(rec.Cols(44, 56), "/Last gps fix");
  s.Rx("$GPVTG,1");
  EXPECT_EQ(rec.Cols(44, 59), "/1  /   /SAT fix");
}

TEST(Navigation, NextFixLogsThePendingOneOfAnotherStation) {
  StationApp s(StationDir());
  s.RxAll({"KB6AAA>BEACON:$GPGLL,3800.00,N,12200.00,W", "KB6BBB>BEACON:$GPGLL,3900.00,N,12300.00,W"});
  ASSERT_EQ(s.st.TrackCount, 1);
  EXPECT_EQ(s.st.TrackHistory[1].Cols(1, 6), "KB6AAA");
  EXPECT_EQ(s.st.PendingFixIndex, 2);
}

// D-74
TEST(Navigation, PendingFixOutlivesOtherStationsReportsAndFollowsItsRecord) {
  StationApp s(StationDir());
  State& st = s.st;
  // 20 records, then a fix for the second one.
  for (int k = 1; k <= 20; ++k) s.Rx("KB6P" + std::to_string(10 + k) + ">BEACON:!1234.56N/12345.67W/x");
  s.Rx("KB6P12>BEACON:$GPGLL,3800.00,N,12200.00,W");
  ASSERT_EQ(st.PendingFixIndex, 20);  // entry 2 of 20 moved to the end
  // Station 1 reports and moves to the end: the fix's record moves up one.
  s.Rx("KB6P11>BEACON:!1234.57N/12345.67W/x");
  EXPECT_EQ(st.PendingFixIndex, 19);
  EXPECT_EQ(st.PositList[19].Cols(1, 6), "KB6P12");
  const int logged = st.TrackCount;
  st.CurrentPosit = st.PendingFixIndex;  // what the main loop does after 2 s
  LogTrack(s.app);
  EXPECT_EQ(st.TrackCount, logged + 1);
  EXPECT_EQ(st.TrackHistory[st.TrackCount].Trimmed(), "KB6P12    151430 @151430/3800.00N/12200.00W/Last NMEA fix");
  EXPECT_EQ(st.PendingFixIndex, 0);
}

// D-74
TEST(Navigation, PendingFixFollowsItsRecordWhenAnEarlierOneIsDeletedAndGoesWithItsOwn) {
  StationApp s(StationDir());
  State& st = s.st;
  for (int k = 1; k <= 20; ++k) s.Rx("KB6P" + std::to_string(10 + k) + ">BEACON:!1234.56N/12345.67W/x");
  s.Rx("KB6P12>BEACON:$GPGLL,3800.00,N,12200.00,W");
  ASSERT_EQ(st.PendingFixIndex, 20);
  DeletePosit(s.app, 1);
  EXPECT_EQ(st.PendingFixIndex, 19);
  EXPECT_EQ(st.PositList[19].Cols(1, 6), "KB6P12");
  DeletePosit(s.app, 19);
  EXPECT_EQ(st.PendingFixIndex, 0);
  s.Rx("KB6P13>BEACON:$GPGLL,3800.00,N,12200.00,W");
  ASSERT_NE(st.PendingFixIndex, 0);
  ClearLists(s.app);
  EXPECT_EQ(st.PendingFixIndex, 0);
}

class SatnavTest : public ::testing::Test {
 protected:
  SatnavTest() : s(StationDir()) { s.st.SatnavPort = true; }
  StationApp s;
};

TEST_F(SatnavTest, LatLonAndSpeedLinesMakeTheOwnRecord) {
  SatnavHandler(s.app, "\n    LAT    37 45.12N");
  SatnavHandler(s.app, "    LON   122 25.34W");
  EXPECT_EQ(s.st.PositList[0].Trimmed(), "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit");
  SatnavHandler(s.app, "  SPEED 12.5   HDG 270");
  EXPECT_EQ(s.st.PositList[0].Trimmed(), "N0CALL    151430 +151430/3745.12N/12225.34W/270/ 12/SATNAV Fix");
  EXPECT_EQ(s.Row(25), "SATNAV POSIT: N0CALL    151430 +151430/3745.12N/12225.34W/270/ 12/SATNAV Fix");
  EXPECT_TRUE(s.st.SatnavSeen);
  // A blank hundreds digit of the longitude reads as 0; no heading gives 000.
  SatnavHandler(s.app, "    LON    76 25.34");
  SatnavHandler(s.app, "  SPEED  5.0");
  EXPECT_EQ(s.st.PositList[0].Cols(34, 80), Pad("/07625.34W/000/  5/SATNAV Fix", 47));
}

struct SpeedCase {
  const char* field;  // columns 8-12
  const char* speed;  // columns 49-51 of the record
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "\"" << c.field << "\""; }

class SatnavSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SatnavSpeedTest, SpeedFieldIsCutToThreeCharacters) {
  StationApp s(StationDir());
  SatnavHandler(s.app, std::string("  SPEED") + GetParam().field);
  EXPECT_EQ(s.st.PositList[0].Cols(49, 51), GetParam().speed);
}

// K-66: "-12.3" becomes "2.3".
INSTANTIATE_TEST_SUITE_P(Speeds, SatnavSpeedTest,
                         ::testing::Values(SpeedCase{" 12.5", " 12"}, SpeedCase{"123.4", "123"},
                                           SpeedCase{" -1.5", " -1"}, SpeedCase{"-12.3", "2.3"}, SpeedCase{"", "   "}));

// D-73
TEST_F(SatnavTest, SpeedLineBeforeAnyPositionKeepsTheOwnPosition) {
  s.st.PositList[0] = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  SatnavHandler(s.app, "  SPEED 10.0");
  EXPECT_EQ(s.st.PositList[0].Trimmed(), "N0CALL    151430 +151430/3745.00N/12225.00W/000/ 10/SATNAV Fix");
}

TEST_F(SatnavTest, OtherLinesChangeNothing) {
  const Record80 own = s.st.PositList[0];
  for (const char* line : {"", "LAT", "  LAT 37", "$GPGGA,1,2,3", "   SPEE 1", "\x01\x02\xff"}) {
    SatnavHandler(s.app, line);
    EXPECT_EQ(s.st.PositList[0], own) << line;
  }
  EXPECT_FALSE(s.st.SatnavSeen);
}

TEST_F(SatnavTest, WatchdogSpeaksOncePerSilentHour) {
  SatnavHandler(s.app, "  SPEED 10.0");
  s.st.HourNumber = 15;
  HourlyStep(s.app);
  EXPECT_EQ(s.Row(12), "");
  s.st.HourNumber = 16;
  HourlyStep(s.app);
  EXPECT_EQ(Cols(s.Row(12), 32, 46), "NO SATNAV DATA!");
  EXPECT_EQ(Cols(s.Row(13), 27, 51), "Enter 71 then 2 on SATNAV");
  s.st.SatnavPort = false;
  s.app.scr.Clear();
  s.st.HourNumber = 17;
  HourlyStep(s.app);
  EXPECT_EQ(s.Row(12), "");
}

// The captures of real receivers (tests/fixtures/nmea), each replayed in a
// run of its own as the text of frames from N0CALL and as lines of the own
// SATNAV receiver. What each replay must end with is in
// tests/fixtures/nmea/expected/NAME.txt, written by make_expected.py there:
// a separate reading of the station rules (the header checks, the fixed
// columns of GGA, GLL and VTG, the pending fix) that follows the capture
// line by line and never calls the program. Its result was checked by hand
// for a few sentences of each capture (the notes after the results there
// set the receiver's NMEA fields beside what the columns hold). For example
// the Garmin's "$GPGGA,093802,5213.1439,N,02100.6511,E,2,...": text 15-21
// "5213.14" and text 23 "9" make the latitude "/5213.149", text 25-32
// "N,02100." and text 34 "5" the longitude "/N,02100.5", text 36 is the "1"
// of "6511", so "/GPS FIX" although the fix quality is 2; its
// "$GPVTG,226,T,222,M,000.0,N,...": course text 8-10 "226", speed text 26-28
// "N,0".
std::vector<std::string> CaptureLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!StartsWith(line, "#")) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> CaptureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ZOLT_NMEA_DIR))
    if (entry.path().extension() == ".log") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An expected file: "key value" lines, the "track" lines in their order;
// lines starting with "#" are notes.
struct Expected {
  std::map<std::string, std::string> values;
  std::vector<std::string> tracks;
  bool read = false;
};

Expected ReadExpected(const std::string& name) {
  Expected e;
  std::ifstream in(std::filesystem::path(ZOLT_NMEA_DIR) / "expected" / (name + ".txt"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    e.read = true;
    if (StartsWith(line, "#")) continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "track")
      e.tracks.push_back(value);
    else
      e.values[key] = value;
  }
  return e;
}

class CaptureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CaptureTest, AsFrameTextEndsAsWorkedOut) {
  const Expected e = ReadExpected(GetParam());
  ASSERT_TRUE(e.read) << "no expected file for " << GetParam();
  StationApp s(StationDir("nmea_" + GetParam()));
  s.st.MyCall = "W1OWN    ";
  s.st.MyCallTrimmed = "W1OWN";
  s.st.LatestList[0] = "W1OWN     151430 @151430/ZOLT 1.14 on line.";
  s.st.PositList[0] = "W1OWN     151430 +151430/0000.00N/00000.00W/Default Posit";
  s.st.BeaconsOnly = false;  // the destination GPS is not one of the beacon destinations
  int fixes = 0, courses = 0;
  for (const std::string& sentence : CaptureLines(std::filesystem::path(ZOLT_NMEA_DIR) / (GetParam() + ".log"))) {
    SCOPED_TRACE(sentence);
    const int tracks = s.st.TrackCount;
    const bool pending = s.st.PendingFixIndex != 0;
    s.Rx("N0CALL>GPS:" + sentence);
    EXPECT_FALSE(s.app.received_cut_short);
    EXPECT_LE(s.st.PositCount, 1);
    EXPECT_LE(s.st.LatestCount, 1);
    // A fix leaves itself pending, logging the fix pending before it; a
    // course logs the record at once; nothing else touches either.
    const int logged = s.st.TrackCount - tracks;
    ASSERT_LE(logged, 1);
    if (s.st.PendingFixIndex != 0 && (logged == 1 || !pending)) ++fixes;
    if (s.st.PendingFixIndex == 0 && logged == 1) ++courses;
  }
  EXPECT_EQ(std::to_string(s.st.PacketsHeard), e.values.at("packets"));
  EXPECT_EQ(std::to_string(s.st.HeardCounts[s.st.HourColumn][1]), e.values.at("heard"));
  EXPECT_EQ(std::to_string(fixes), e.values.at("fixes"));
  EXPECT_EQ(std::to_string(courses), e.values.at("courses"));
  EXPECT_EQ(s.st.PendingFixIndex != 0 ? "1" : "0", e.values.at("pending"));
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), e.values.at("latest"));
  EXPECT_EQ(s.st.PositList[1].Trimmed(), e.values.at("posit"));
  EXPECT_EQ(std::to_string(s.st.TrackCount), e.values.at("tracks"));
  std::vector<std::string> tracks;
  for (int i = 1; i <= s.st.TrackCount; ++i) tracks.push_back(s.st.TrackHistory[i].Trimmed());
  EXPECT_EQ(tracks, e.tracks);
}

TEST_P(CaptureTest, AsReceiverLinesChangeNothing) {
  const Expected e = ReadExpected(GetParam());
  ASSERT_TRUE(e.read) << "no expected file for " << GetParam();
  // No line of a capture has the LAT, LON or SPEED form at its columns.
  ASSERT_EQ(e.values.at("receiver"), "0 0 0");
  StationApp s(StationDir("nmea_receiver_" + GetParam()));
  s.st.SatnavPort = true;
  const Record80 own = s.st.PositList[0];
  for (const std::string& line : CaptureLines(std::filesystem::path(ZOLT_NMEA_DIR) / (GetParam() + ".log")))
    SatnavHandler(s.app, line);
  EXPECT_EQ(s.st.PositList[0], own);
  EXPECT_FALSE(s.st.SatnavSeen);
}

INSTANTIATE_TEST_SUITE_P(Captures, CaptureTest, ::testing::ValuesIn(CaptureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(Navigation, EveryCaptureHasItsExpectedResult) {
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZOLT_NMEA_DIR) / "expected"))
    if (entry.path().extension() == ".txt") expected.push_back(entry.path().stem().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, CaptureNames());
  EXPECT_EQ(CaptureNames().size(), 6u);
}

}  // namespace
}  // namespace zolt
