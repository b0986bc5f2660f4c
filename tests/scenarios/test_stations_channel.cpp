// The station database end to end: monitor lines from the TNC through the
// whole program, checked in the state it dumps, on the screen and in the
// files it writes.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

// A configured station N0CALL on a silent TNC, local time 5 hours behind
// UTC, running for 30 s so that the first transmit cycle has set the HF
// factor (1 on VHF).
std::string StationSetup(bool satnav = false) {
  return std::string("tnc raw\n") + (satnav ? "satnav\n" : "") + ConfigScript({.satnav = satnav}) +
         "file MAPLIST.map\n"
         "37.75,centre latitude\n122.25,centre longitude\n64,range\n-5,hours added to UTC\n"
         "end\n"
         "start\n"
         "wait 30\n";
}
const std::string kSetup = StationSetup();

std::string Rx(const std::vector<std::string>& lines) {
  std::string script;
  for (const std::string& line : lines) script += "rx " + line + "\n";
  return script;
}

struct TagCase {
  const char* line;
  const char* row25;
};

TEST(StationsChannel, EveryLineEndsWithItsTagOnRow25) {
  const std::vector<TagCase> cases = {
      {"KB6AAA>BEACON:hello there", "New: KB6AAA>BEACON:hello there"},
      {"KB6AAA>BEACON:hello there", "Hrd: KB6AAA>BEACON:hello there"},
      {"AB>BEACON:hello", "No>:AB>BEACON:hello"},
      {"KB6BBB>BEACON,WIDE,WIDE2,RELAY:xyz", "Hdr?:KB6BBB>BEACON,WIDE,WIDE2,RELAY:xyz"},
      {"KB6BBB>ID,RELAY:text", "To?:KB6BBB>ID,RELAY:text"},
      {"N0CALL>ZOLT,RELAY:my own frame", "My:N0CALL>ZOLT,RELAY:my own frame"},
      {"cmd:KB6CCC>BEACON:from command mode", "New: KB6CCC>BEACON:from command mode"},
      {"KB6DDD>BEACON:KB6EEE   :a message", "Msg:KB6DDD>BEACON:KB6EEE   :a message"},
      {"KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/hello",
       "Add: KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/hello"},
      {"KB6AAA>BEACON:@121531/1234.56N/12345.67W/090/015/hello",
       "Pos:KB6AAA>BEACON:@121531/1234.56N/12345.67W/090/015/hello"},
  };
  std::string script = kSetup;
  for (size_t k = 0; k < cases.size(); ++k)
    script += std::string("rx ") + cases[k].line + "\nwait 1\nsnap t" + std::to_string(k) + "\n";
  script += "state end\n";
  ScenarioRun run = RunScenarioText(script, "stations_tags");
  ASSERT_EQ(run.status, 0) << run.errors;
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(Row(run.Snap("t" + std::to_string(k)), 25), cases[k].row25);
  // Neither the rejected lines nor the message entered a station.
  const auto state = run.State("end");
  EXPECT_EQ(state.at("LatestCount"), "2");
  EXPECT_EQ(state.at("LatestList[1]"), "KB6AAA    151430 hello there");
  EXPECT_EQ(state.at("LatestList[2]"), "KB6CCC    151430 from command mode");
}

TEST(StationsChannel, ReportsFromNewAndKnownStations) {
  ScenarioRun run = RunScenarioText(
      kSetup +
          Rx({"KB6KNA>BEACON:known station A", "KB6KNB>BEACON:known station B",
              "KB6KNA>BEACON:@121530/1234.56N/12345.67W/090/015/hello", "KB6KNB>BEACON:!1234.56N/12345.67W/fixed site",
              "KB6NWA>BEACON:@121530/1234.56N/12345.67W/090/015/hello", "KB6NWB>BEACON:!1234.56N/12345.67W/fixed site",
              "KB6KNA>BEACON:@121530/1234.56N/12345.67W/090/015/hello",
              "N0ABC>BEACON:SHIPNAME *121530/1234.56N/12345.67W/000/000/ferry"}) +
          "wait 1\nsnap obj\nstate s\n",
      "stations_reports");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LatestList[1]"), "KB6KNA    151430 known station A");
  EXPECT_EQ(st.at("LatestList[2]"), "KB6KNB    151430 known station B");
  EXPECT_EQ(st.at("LatestList[3]"), "KB6NWA    151430 @121530/hello");
  EXPECT_EQ(st.at("LatestList[4]"), "KB6NWB    151430 fixed site");
  EXPECT_EQ(st.at("LatestList[5]"), "SHIPNAME  151430 *121530/ferry" + std::string(16, ' ') + "<ABC>");
  EXPECT_EQ(st.at("PositList[1]"), "KB6KNA    151430 @121530/1234.56N/12345.67W/090/015/hello");
  EXPECT_EQ(st.at("PositList[2]"), "KB6KNB    151430 !******/1234.56N/12345.67W/fixed site");
  EXPECT_EQ(st.at("PositList[3]"), "KB6NWA    151430 @121530/1234.56N/12345.67W/090/015/hello");
  EXPECT_EQ(st.at("PositList[4]"), "KB6NWB    151430 !******/1234.56N/12345.67W/fixed site");
  EXPECT_EQ(st.at("PositList[5]"),
            "SHIPNAME  151430 *121530/1234.56N/12345.67W/000/000/ferry" + std::string(16, ' ') + "<ABC>");
  EXPECT_EQ(st.at("TrackCount"), "5");  // the repeated report is logged once
  EXPECT_EQ(st.at("AllCount"), "5");
  EXPECT_EQ(st.at("HeardCounts[1,1]"), "3");
  // The work line begins with the object; its reporter's marker starts in
  // column 75 of it, where row 25 ends.
  EXPECT_EQ(Row(run.Snap("obj"), 25),
            "New: SHIPNAME  >BEACON:*121530/1234.56N/12345.67W/000/000/ferry" + std::string(16, ' ') + "<");
}

TEST(StationsChannel, QueryMovesTheThreeDueTimes) {
  ScenarioRun run = RunScenarioText(kSetup + Rx({"KB6AAA>ZOLT:?ZOLT?"}) + "state s\n", "stations_query");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  // Heard at 14:30:30 (52230 s); the first draw of seed 1 (0.417) gives 25 s.
  EXPECT_EQ(st.at("NextBeaconTime"), "52255");
  EXPECT_EQ(st.at("NextPositTime"), "52255");
  EXPECT_EQ(st.at("NextObjectTime"), "52255");
}

TEST(StationsChannel, GgaAndVtgWithTheMapListOffset) {
  ScenarioRun run =
      RunScenarioText(kSetup + Rx({"KB6GPS>BEACON:$GPGGA,123456,1234.56,N,12345.67,W,1,05,1.5,100,M,,,,*47"}) +
                          "state gga\n" + Rx({"$GPVTG,054,T,034,M,005,N,009,K*4A"}) + "state vtg\n",
                      "stations_gga_vtg");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto gga = run.State("gga");
  EXPECT_EQ(gga.at("PositList[1]"), "KB6GPS    151430 @150734/1234.56N/12345.67W/GPS FIX");
  EXPECT_EQ(gga.at("TrackCount"), "0");
  EXPECT_EQ(gga.at("PendingFixIndex"), "1");
  EXPECT_EQ(gga.at("NowStamp"), "151430");
  const auto vtg = run.State("vtg");
  EXPECT_EQ(vtg.at("PositList[1]"), "KB6GPS    151430 @150734/1234.56N/12345.67W/054/009/SAT fix");
  EXPECT_EQ(vtg.at("TrackCount"), "1");
  EXPECT_EQ(vtg.at("TrackHistory[1]"), vtg.at("PositList[1]"));
  EXPECT_EQ(vtg.at("PendingFixIndex"), "0");
}

TEST(StationsChannel, GllOnlyStationIsLoggedAfterTwoSeconds) {
  ScenarioRun run = RunScenarioText(kSetup + Rx({"KB6GLL>BEACON:$GPGLL,3800.00,N,12200.00,W,123456,A"}) +
                                        "wait 2.5\nstate early\nwait 1\nstate late\n",
                                    "stations_gll");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("early").at("TrackCount"), "0");
  const auto late = run.State("late");
  EXPECT_EQ(late.at("TrackCount"), "1");
  EXPECT_EQ(late.at("TrackHistory[1]"), "KB6GLL    151430 @151430/3800.00N/12200.00W/Last NMEA fix");
  EXPECT_EQ(late.at("PendingFixIndex"), "0");
}

TEST(StationsChannel, SatnavReceiverSetsTheOwnPosition) {
  // The receiver's lines, longer than the 32 bytes the program waits for.
  auto nav = [](const std::string& line) { return "nav " + line + std::string(40 - line.size(), ' ') + "\n"; };
  ScenarioRun run =
      RunScenarioText(StationSetup(true) + nav("10  LAT    37 45.12N") + "wait 1\n" + nav("11  LON   122 25.34W") +
                          "wait 1\n" + nav("12SPEED 12.5   HDG 270") + "wait 1\nsnap nav\nstate s\n",
                      "stations_satnav");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  ASSERT_EQ(st.at("SatnavPort"), "-1");
  EXPECT_EQ(st.at("PositList[0]"), "N0CALL    151430 +151430/3745.12N/12225.34W/270/ 12/SATNAV Fix");
}

TEST(StationsChannel, EightyFirstStationDropsTheFirst) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 81; ++k)
    lines.push_back("KB6S" + std::to_string(100 + k) + ">BEACON:station " + std::to_string(k));
  ScenarioRun run = RunScenarioText(
      kSetup + Rx(lines) + "state full\n" + Rx({"KB6S102>BEACON:station 2"}) + "state s\n", "stations_eighty_one");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto full = run.State("full");
  EXPECT_EQ(full.at("LatestCount"), "80");
  EXPECT_EQ(full.at("LatestList[1]"), "KB6S102   151430 station 2");
  EXPECT_EQ(full.at("LatestList[79]"), "KB6S180   151430 station 80");
  EXPECT_EQ(full.at("LatestList[80]"), "KB6S181   151430 station 81");
  EXPECT_EQ(full.at("HeardCounts[1,1]"), "1");
  EXPECT_EQ(full.at("HeardCounts[1,79]"), "1");
  // Row 80's counts are not cleared for the newcomer: it starts from the
  // count of the station that stood there.
  EXPECT_EQ(full.at("HeardCounts[1,80]"), "2");
  // Entry 1 of 80 is below 80 - 16: heard again, it moves to the end with its count.
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LatestList[1]"), "KB6S103   151430 station 3");
  EXPECT_EQ(st.at("LatestList[79]"), "KB6S181   151430 station 81");
  EXPECT_EQ(st.at("LatestList[80]"), "KB6S102   151430 station 2");
  EXPECT_EQ(st.at("HeardCounts[1,79]"), "2");
  EXPECT_EQ(st.at("HeardCounts[1,80]"), "2");
  EXPECT_EQ(st.at("AllCount"), "81");
}

TEST(StationsChannel, NinetyNinthNewTextWritesTheBeaconLog) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 99; ++k) lines.push_back("KB6AAA>BEACON:text number " + std::to_string(k));
  ScenarioRun run =
      RunScenarioText(kSetup + Rx(lines) + "state full\n" + Rx({"KB6AAA>BEACON:text number 100"}) + "state next\n",
                      "stations_beacon_log");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto full = run.State("full");
  EXPECT_EQ(full.at("AllCount"), "10");
  EXPECT_EQ(full.at("AllList[1]"), "KB6AAA    151430 text number 90");
  const std::string log = run.ReadFile("BL151430.LOG");
  std::istringstream in(log);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    EXPECT_EQ(line, "KB6AAA    151430 text number " + std::to_string(count) + "\r");
  }
  EXPECT_EQ(count, 99);
  const auto next = run.State("next");
  EXPECT_EQ(next.at("AllCount"), "11");
  EXPECT_EQ(next.at("AllList[11]"), "KB6AAA    151430 text number 100");
}

TEST(StationsChannel, TwentyFourthHourColumnDropsTheOldestHour) {
  ScenarioRun run = RunScenarioText(kSetup + Rx({"KB6AAA>BEACON:heard at 14:30"}) + "until 15:10:00\n" +
                                        Rx({"KB6AAA>BEACON:heard at 15:10", "KB6BBB>BEACON:heard at 15:10"}) +
                                        "until 12:59:30\nstate before\nuntil 13:00:30\nstate after\n",
                                    "stations_hours");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = run.State("before");
  EXPECT_EQ(before.at("HourColumn"), "23");
  EXPECT_EQ(before.at("HeardCounts[1,0]"), "14");
  EXPECT_EQ(before.at("HeardCounts[1,1]"), "1");
  EXPECT_EQ(before.at("HeardCounts[2,1]"), "1");
  EXPECT_EQ(before.at("HeardCounts[23,0]"), "12");
  const auto after = run.State("after");
  EXPECT_EQ(after.at("HourColumn"), "23");
  EXPECT_EQ(after.at("HeardCounts[1,0]"), "15");
  EXPECT_EQ(after.at("HeardCounts[1,1]"), "1");
  EXPECT_EQ(after.at("HeardCounts[1,2]"), "1");
  EXPECT_EQ(after.at("HeardCounts[23,0]"), "13");
  EXPECT_EQ(after.count("HeardCounts[2,1]"), 0u);
}

}  // namespace
}  // namespace zolt
