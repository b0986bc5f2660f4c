// The demo channel: a newcomer's first start shows a busy channel within
// seconds, with every kind of traffic the program handles.
#include <gtest/gtest.h>

#include <set>

#include "support/scenario.h"

namespace zolt {
namespace {

ScenarioRun RunDemo(const std::string& script, const std::string& name) {
  ScenarioOptions how;
  how.demo = true;
  how.tnc_scenario = std::string(ZOLT_TEST_DATA_DIR) + "/demo.scn";
  return RunScenarioText(script, name, how);
}

// The call of each list entry in use ("LatestList[3]" -> "KB6HEL").
std::set<std::string> Calls(const std::map<std::string, std::string>& state, const std::string& table) {
  std::set<std::string> calls;
  for (const auto& [key, value] : state)
    if (key.rfind(table + "[", 0) == 0) calls.insert(value.substr(0, value.find(' ')));
  return calls;
}

// D-132
TEST(Demo, TheNoticeOfTheAnsweredQuestionsFitsRow22) {
  ScenarioRun run = RunDemo("start\nwait 1\nsnap s\n", "demo_notice_row");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto s = run.Snap("s");
  EXPECT_EQ(Row(s, 22), "Demo: questions answered for you: N0DEMO, simulated TNC, VHF, San Francisco");
  EXPECT_EQ(Row(s, 23).find("cisco"), std::string::npos) << Row(s, 23);
}

TEST(Demo, FirstStartAnswersTheQuestionsAndShowsTheChannel) {
  ScenarioRun run = RunDemo("start\nwait 5\nsnap early\nwait 100\nsnap minute\nstate minute\n", "demo_first_start");
  ASSERT_EQ(run.status, 0) << run.errors;
  // No question waits for the newcomer; row 22 says what was answered.
  const auto early = run.Snap("early");
  EXPECT_EQ(early[21].rfind("Demo: questions answered for you: N0DEMO", 0), 0u) << early[21];
  const auto state = run.State("minute");
  EXPECT_EQ(state.at("MyCall"), "N0DEMO   ");
  EXPECT_EQ(state.at("OwnPositionUnset"), "0");
  EXPECT_EQ(state.at("PositList[0]").substr(17), "+151430/3747.40N/12225.10W/ZOLT demo station");

  // Fixed sites, mobiles, the weather station, the object, the GPS station.
  const std::set<std::string> posits = Calls(state, "PositList");
  for (const char* call : {"K6TWP", "W6OAK", "WX6SFO", "BAYFIRE", "KJ6MOB-9", "W6FRY", "KB6HEL", "N6GPS"})
    EXPECT_TRUE(posits.count(call)) << call;
  // Mobiles report course and speed, and are seen to move: several records
  // of the helicopter in the track history, at different places.
  std::set<std::string> helicopter;
  for (const auto& [key, value] : state)
    if (key.rfind("TrackHistory[", 0) == 0 && value.rfind("KB6HEL", 0) == 0) helicopter.insert(value.substr(25, 18));
  EXPECT_GE(helicopter.size(), 3u);
  // The object carries the reporting station's mark; the weather station
  // its WX: comment.
  bool object = false, weather = false;
  for (const auto& [key, value] : state) {
    if (key.rfind("PositList[", 0) != 0) continue;
    object |= value.rfind("BAYFIRE", 0) == 0 && value[17] == '*' && value.find("<EOC>") != std::string::npos;
    weather |= value.rfind("WX6SFO", 0) == 0 && value.find("WX:") != std::string::npos;
  }
  EXPECT_TRUE(object);
  EXPECT_TRUE(weather);

  // The messages to the operator are stored once each and every copy is
  // acknowledged.
  EXPECT_EQ(state.at("InMessageCount"), "2");
  EXPECT_EQ(state.at("InMessages[1]"), "K6MSG    :Welcome to the ZOLT demo{1");
  const auto tx = run.TxLines();
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "K6MSG    :ack1\\r"), 2);
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "K6MSG    :ack2\\r"), 1);
  // A beacon whose text is new every time is logged each time.
  int monitoring = 0;
  for (const auto& [key, value] : state)
    monitoring += key.rfind("AllList[", 0) == 0 && value.find("Monitoring 144.390") != std::string::npos;
  EXPECT_GE(monitoring, 1);
}

TEST(Demo, TheOperatorsMessageIsAcknowledgedByTheDemoStation) {
  // After the first beacon's visit, which gives the TNC its call.
  ScenarioRun run = RunDemo(
      "start\nwait 25\nkey \"s\" \"k6msg\" Enter \"Hello from the demo\" Enter\nwait 30\nstate s\n", "demo_message");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("s");
  // Acknowledged: marked in place, and the queue has moved past it.
  EXPECT_EQ(state.at("OutMessages[1]").substr(0, 15), "K6MSG    *ACK* ");
  EXPECT_EQ(state.at("OutMessagePointer"), "2");
}

TEST(Demo, TheStationQueryBringsTheOwnReportsForward) {
  // K6QRY asks at 25 s; the own beacon, first due at 20 s, then falls due
  // again within a minute instead of one increment later.
  ScenarioRun run = RunDemo("start\nwait 90\n", "demo_query");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string log = run.TxLog();
  size_t beacons = 0;
  for (size_t at = log.find("@151430/ZOLT 1.14 on line.\\r"); at != std::string::npos;
       at = log.find("on line.\\r", at + 1))
    ++beacons;
  EXPECT_GE(beacons, 2u) << log;
}

// The demo on the built-in simulator for two minutes, with Tab pressed twice:
// the TNC always answers its command-mode visits, and what it answers to
// the commands never shows as traffic on row 25.
TEST(Demo, NeitherTheNotRespondingNoticeNorTheTncsAnswersAppear) {
  std::string script = "start\n";
  for (int i = 1; i <= 120; ++i) {
    // Once just before the first beacon's visit, while the answers to the
    // list still wait, and once between visits.
    if (i == 20) {
      script += "wait 0.5\nkey Tab\nwait 0.5\nsnap s20\n";
      continue;
    }
    if (i == 75) script += "key Tab\n";
    script += "wait 1\nsnap s" + std::to_string(i) + "\n";
  }
  ScenarioRun run = RunDemo(script, "demo_no_tnc_notice");
  ASSERT_EQ(run.status, 0) << run.errors;
  for (int i = 1; i <= 120; ++i) {
    const auto snap = run.Snap("s" + std::to_string(i));
    EXPECT_EQ(snap[1].find("{TNC not responding}"), std::string::npos) << i << ": " << snap[1];
    for (const char* answer : {" was ", "cmd:", "?EH", "No>:"})
      EXPECT_EQ(snap[24].find(answer), std::string::npos) << i << ": " << snap[24];
  }
  // Three command-mode visits at least, and the list sent three times.
  const auto tx = run.TxLines();
  EXPECT_GE(std::count(tx.begin(), tx.end(), "MYCALL N0DEMO\\r"), 6);
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "Echo off\\r"), 3);
}

}  // namespace
}  // namespace zolt
