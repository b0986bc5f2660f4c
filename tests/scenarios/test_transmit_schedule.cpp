// The transmit scheduler end to end: what reaches the TNC, and when, on a
// quiet and on a busy channel, with the T key, across midnight and on HF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

std::string Config(const std::string& posit, bool hf = false) {
  return ConfigScript({.home = posit, .lon = "122.4", .range = "20", .hf = hf});
}

const std::string kHome = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";

struct Sent {
  double at;  // seconds from the midnight before the run started
  std::string text;
};

// tx.log with its stamps read back; a stamp earlier than the one before
// it comes after midnight.
std::vector<Sent> SentLines(const ScenarioRun& run) {
  std::vector<Sent> sent;
  std::istringstream in(run.TxLog());
  std::string line;
  double day = 0;
  while (std::getline(in, line)) {
    const double at = Val(Mid(line, 1, 2)) * 3600 + Val(Mid(line, 4, 2)) * 60 + Val(Mid(line, 7, 5));
    if (!sent.empty() && at + day < sent.back().at) day += 86400;
    sent.push_back({at + day, From(line, 13)});
  }
  return sent;
}

std::vector<double> TimesOf(const std::vector<Sent>& sent, const std::string& text) {
  std::vector<double> times;
  for (const Sent& s : sent)
    if (s.text == text) times.push_back(s.at);
  return times;
}

// The command-mode visits that start each beacon.
std::vector<double> Visits(const std::vector<Sent>& sent) { return TimesOf(sent, "\\x03"); }

constexpr double kStart = 14 * 3600 + 30 * 60;

TEST(TransmitSchedule, ANewBeaconGoesOutAtOnceThenAtGrowingIntervals) {
  ScenarioRun run = RunScenarioText(Config(kHome) + "start\nwait 30\nkey Alt-B \"hello\" Enter\nwait 600\nstate s\n",
                                    "tx_new_beacon");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<Sent> sent = SentLines(run);
  const std::vector<double> beacons = TimesOf(sent, "@151430/hello\\r");
  ASSERT_GE(beacons.size(), 6u);
  // Typed at 14:30:30; sent at the next whole second, after the visit.
  EXPECT_LT(beacons[0] - (kStart + 30), 3);
  // The second one increment later (the increment has shrunk a little on
  // the quiet channel), then each interval longer than the one before. The
  // next one is due a period after the send and goes at a whole second, so
  // how long the visit before the send takes moves it by up to a second.
  EXPECT_NEAR(beacons[1] - beacons[0], 20, 4);
  for (size_t i = 2; i < beacons.size(); ++i) EXPECT_GT(beacons[i] - beacons[i - 1], beacons[i - 1] - beacons[i - 2]);
  EXPECT_EQ(run.State("s").at("TxIncrement"), "10");
}

TEST(TransmitSchedule, TheTKeySendsEverythingWithoutGrowingThePeriods) {
  ScenarioRun run =
      RunScenarioText(Config(kHome) +
                          "start\nwait 120\nkey \"S\" \"N1ABC\" Enter \"hi\" Enter\nwait 5\nstate before\n"
                          "key \"T\"\nwait 3\nstate after\nkey \"C\"\nwait 300\nstate later\n",
                      "tx_t_key");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = run.State("before");
  const auto after = run.State("after");
  for (const char* period : {"BeaconPeriod", "PositPeriod", "ObjectPeriod", "MessagePeriod"})
    EXPECT_EQ(after.at(period), before.at(period)) << period;

  // Each kind went out once more at the cycle after the key.
  const std::vector<Sent> sent = SentLines(run);
  const double pressed = kStart + 125;
  auto sent_after_key = [&](const std::string& text) {
    const std::vector<double> times = TimesOf(sent, text);
    return std::count_if(times.begin(), times.end(), [&](double t) { return t >= pressed && t < pressed + 3; });
  };
  EXPECT_EQ(sent_after_key("@151430/ZOLT 1.14 on line.\\r"), 1);
  EXPECT_EQ(sent_after_key("@151432/3745.00N/12225.00W/Home\\r"), 1);
  EXPECT_EQ(sent_after_key("N1ABC    :hi{1\\r"), 1);

  // Another key lets them grow again.
  const auto later = run.State("later");
  EXPECT_GT(Val(later.at("BeaconPeriod")), Val(after.at("BeaconPeriod")));
  EXPECT_GT(Val(later.at("MessagePeriod")), Val(after.at("MessagePeriod")));
}

// A frame every 2 seconds from 30 stations, or silence, with the increment
// noted after every 2 seconds.
std::string Channel(bool busy, int seconds) {
  std::string script;
  for (int t = 0; t < seconds; t += 2) {
    if (busy) script += "rx K" + NumBare(t / 2 % 30) + "XYZ>BEACON:busy " + NumBare(t) + "\n";
    script += "wait 2\nstate s" + NumBare(t / 2) + "\n";
  }
  return script;
}

std::vector<double> Increments(const ScenarioRun& run, int seconds) {
  std::vector<double> values;
  for (int step = 0; step < seconds / 2; ++step)
    values.push_back(Val(run.State("s" + NumBare(step)).at("TxIncrement")));
  return values;
}

// Every send adjusts the increment by 4%, up (more than one frame in 5
// seconds since the last send) or down (fewer than one in 10). A second
// send in the same cycle finds no frame since the first and steps down.
bool FourPercentSteps(double from, double to) {
  for (int up = 0; up <= 6; ++up)
    for (int down = 0; down <= 6; ++down)
      if (std::fabs(from * std::pow(1.04, up) * std::pow(0.96, down) - to) < 1e-4 * to) return true;
  return false;
}

TEST(TransmitSchedule, OnABusyChannelTheIncrementGrowsToItsCeiling) {
  constexpr int kSeconds = 1200;
  ScenarioRun run = RunScenarioText(Config(kHome) + "start\n" + Channel(true, kSeconds) + "snap end\n", "tx_busy");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<double> increments = Increments(run, kSeconds);
  int ups = 0, downs = 0;
  for (size_t i = 1; i < increments.size(); ++i) {
    ASSERT_LE(increments[i], 60) << i;
    if (increments[i] != 60) {
      EXPECT_TRUE(FourPercentSteps(increments[i - 1], increments[i])) << i;
    }
    ups += increments[i] > increments[i - 1];
    downs += increments[i] < increments[i - 1];
  }
  EXPECT_GT(ups, 3 * downs);
  EXPECT_EQ(*std::max_element(increments.begin(), increments.end()), 60);
  EXPECT_GE(increments.back(), 57.6);
  EXPECT_EQ(Mid(run.Snap("end")[0], 44, 12), "At 1450 I:" + NumBare(std::floor(increments.back())));
}

TEST(TransmitSchedule, OnAQuietChannelTheIncrementShrinksToItsFloor) {
  constexpr int kSeconds = 600;
  ScenarioRun run = RunScenarioText(Config(kHome) + "start\n" + Channel(false, kSeconds) + "snap end\n", "tx_quiet");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<double> increments = Increments(run, kSeconds);
  for (size_t i = 1; i < increments.size(); ++i) {
    ASSERT_LE(increments[i], increments[i - 1]) << i;
    ASSERT_GE(increments[i], 10) << i;
    if (increments[i] != 10) {
      EXPECT_TRUE(FourPercentSteps(increments[i - 1], increments[i])) << i;
    }
  }
  EXPECT_LT(increments.front(), 20);
  EXPECT_EQ(increments.back(), 10);
  EXPECT_EQ(Mid(run.Snap("end")[0], 44, 12), "At 1440 I:10");
}

TEST(TransmitSchedule, AfterMidnightEachKindFallsDueItsPeriodAfterIt) {
  ScenarioRun run = RunScenarioText("clock 2026-06-30 23:40:00\n" + Config(kHome) +
                                        "start\nuntil 23:59:58\nstate late\nuntil 00:00:02\nstate early\n"
                                        "until 00:30:00\n",
                                    "tx_midnight");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto early = run.State("early");
  EXPECT_EQ(early.at("NextBeaconTime"), early.at("BeaconPeriod"));
  EXPECT_EQ(early.at("NextPositTime"), early.at("PositPeriod"));
  EXPECT_EQ(early.at("NowStamp"), "010000");
  const double period = Val(early.at("BeaconPeriod"));
  ASSERT_GT(period, 60);
  // The first beacon of the new day: the first whole second past its period.
  const std::vector<Sent> sent = SentLines(run);
  const double midnight = 86400;
  double first = 0;
  for (double t : Visits(sent))
    if (t >= midnight) {
      first = t;
      break;
    }
  EXPECT_EQ(first, midnight + std::floor(period) + 1);
}

TEST(TransmitSchedule, AnUnsetOwnPositionIsNeverSentButKeepsItsSchedule) {
  ScenarioRun run = RunScenarioText(
      "start\nkey \"n0call\" Enter Enter Enter Enter\nwait 60\nstate a\nwait 120\n"
      "state b\n",
      "tx_unset_position");
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const std::string& line : run.TxLines()) EXPECT_EQ(Find(line, "/0000.00N/00000.00W/Default"), 0) << line;
  EXPECT_GT(Val(run.State("b").at("NextPositTime")), Val(run.State("a").at("NextPositTime")));
  EXPECT_GT(Val(run.State("a").at("PositPeriod")), 0);
}

TEST(TransmitSchedule, AChangedPositionIsGivenToTheTncAtTheNextBeaconsVisit) {
  ScenarioRun run = RunScenarioText(Config(kHome) + "start\nwait 60\n", "tx_tnc_beacon");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> tx = run.TxLines();
  const auto posit = std::find(tx.begin(), tx.end(), "@151430/3745.00N/12225.00W/Home\\r");
  ASSERT_NE(posit, tx.end());
  const auto bt = std::find(posit, tx.end(), "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only\\r");
  ASSERT_NE(bt, tx.end());
  // Inside the visit that starts the next beacon, after MYCALL and D.
  EXPECT_EQ(*(bt - 3), "\\x03");
  EXPECT_EQ(*(bt - 2), "MYCALL N0CALL\\r");
  EXPECT_EQ(*(bt - 1), "D\\r");
  EXPECT_EQ(*(bt + 1), "conv\\r");
  EXPECT_EQ(*(bt + 2), "@151430/ZOLT 1.14 on line.\\r");
  // Only once: the position has not changed since.
  EXPECT_EQ(std::count_if(tx.begin(), tx.end(), [](const std::string& l) { return StartsWith(l, "BT "); }), 1);
}

TEST(TransmitSchedule, OnHfTheScheduleBoxShowsMinutes) {
  ScenarioRun run = RunScenarioText(Config(kHome, true) + "start\nwait 30\nsnap hf\nstate hf\n", "tx_hf_box");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("hf");
  EXPECT_EQ(state.at("HfFactor"), "4");
  EXPECT_EQ(state.at("TxIncrement"), "40");
  EXPECT_EQ(state.at("PositPeriod"), "360");
  // The position due in 5 minutes and some seconds, the beacon in under one.
  EXPECT_EQ(Mid(run.Snap("hf")[0], 44, 37), "At 1430 I:0  ToGo:B0,P5");
}

}  // namespace
}  // namespace zolt
