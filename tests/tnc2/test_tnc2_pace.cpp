// The simulated TNC at the pace of a TNC-2 firmware: its console at 1200
// baud and in bursts, command lines taken one at a time, the command
// character acting in the mode of the moment it arrives, and the cold start.
#include <cmath>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tnc2/channel_file.h"
#include "tnc2/tnc2.h"

namespace zolt::tnc2 {
namespace {

// What the TNC printed, and when each byte came down the line.
struct Heard {
  std::string text;
  std::vector<double> at;
};

// Lets the TNC run from its last time to `until`, stopping at each of its
// own events, as a host that reads everything at once would.
void RunUntil(Tnc& tnc, double* now, double until, Heard* heard) {
  for (;;) {
    const double next = std::min(until, tnc.NextEventTime());
    *now = std::max(*now, next);
    tnc.Tick(*now);
    const std::string out = tnc.TakeOutput();
    heard->text += out;
    heard->at.insert(heard->at.end(), out.size(), *now);
    if (*now >= until && tnc.NextEventTime() > until) return;
  }
}

void Send(Tnc& tnc, double now, const std::string& bytes) {
  tnc.Tick(now);
  tnc.FromHost(bytes);
}

TEST(TncPace, NamesAndTheDefault) {
  Pace pace;
  EXPECT_TRUE(ParsePace("tnc2", &pace));
  EXPECT_GT(pace.chars_per_second, 0);
  EXPECT_TRUE(ParsePace("fast", &pace));
  EXPECT_EQ(pace.chars_per_second, 0);
  EXPECT_FALSE(ParsePace("TNC2", &pace));
  EXPECT_FALSE(ParsePace("", &pace));
  // A TNC is fast unless told: everything it says is there at once.
  Tnc tnc;
  EXPECT_FALSE(tnc.Paced());
  tnc.FromHost("\x03");
  EXPECT_EQ(tnc.TakeOutput(), "cmd:");
}

// D-10
TEST(TncPace, TheConsolePrintsAtTheTerminalPortsSpeedInBursts) {
  Tnc tnc;
  tnc.SetPace(Pace::Tnc2());
  double now = 100;
  tnc.Tick(now);
  Send(tnc, now, "\x03");
  // Nothing has come down the line yet at the moment byte 3 arrives.
  EXPECT_EQ(tnc.TakeOutput(), "");
  Heard heard;
  RunUntil(tnc, &now, 101, &heard);
  ASSERT_EQ(heard.text, "cmd:");
  // Each character takes at least a tenth of a 1200-baud second's bits.
  for (size_t i = 1; i < heard.at.size(); ++i) EXPECT_GE(heard.at[i] - heard.at[i - 1], 1 / 120.0 - 1e-9) << i;

  // Twenty settings answered: some 400 characters printed at 120 a second,
  // with stalls of up to a second now and then.
  std::string list;
  for (int i = 0; i < 20; ++i) list += (i % 2 ? "MRPT off\r" : "FLow on\r");
  list += "conv\r";
  const double sent = now;
  Send(tnc, now, list);
  Heard answers;
  RunUntil(tnc, &now, now + 60, &answers);
  ASSERT_FALSE(answers.at.empty());
  const double took = answers.at.back() - sent;
  EXPECT_GE(took, answers.text.size() / 120.0);
  EXPECT_LT(took, answers.text.size() / 120.0 + 20 * 0.15 + 10);
  double longest_gap = 0;
  for (size_t i = 1; i < answers.at.size(); ++i) longest_gap = std::max(longest_gap, answers.at[i] - answers.at[i - 1]);
  EXPECT_GE(longest_gap, 0.3);  // a stall
  EXPECT_LE(longest_gap, 1.0 + 0.15 + 0.02);
  EXPECT_FALSE(tnc.InCommandMode());
}

// D-117, D-118: what the fixed pauses did on a TNC-2.
TEST(TncPace, AByte3BehindAConvNotYetTakenIsLostAndWhatFollowsGoesOnTheAir) {
  Tnc tnc;
  tnc.SetPace(Pace::Tnc2());
  double now = 0;
  tnc.Tick(now);
  Send(tnc, now, "\x03");
  Heard heard;
  RunUntil(tnc, &now, 1, &heard);
  Send(tnc, now, "Echo off\rMYCALL N0ZLT\rD\rconv\r");
  // Straight behind the "conv": the TNC is still at the first line.
  Send(tnc, now + 0.05, "\x03MYCALL N0ZLT\rD\rconv\r");
  RunUntil(tnc, &now, 30, &heard);
  std::vector<std::string> texts;
  for (const SentFrame& frame : tnc.SentFrames()) texts.push_back(frame.text);
  ASSERT_EQ(texts, (std::vector<std::string>{"MYCALL N0ZLT", "D", "conv"}));
  EXPECT_EQ(tnc.SentFrames()[0].source, "N0ZLT");

  // Once the "conv" is taken, byte 3 finds converse mode again; a second
  // byte 3 in command mode prints nothing on this firmware.
  Send(tnc, now, "\x03");
  Send(tnc, now, "\x03");
  Heard prompt;
  RunUntil(tnc, &now, now + 2, &prompt);
  EXPECT_EQ(prompt.text, "cmd:");
  EXPECT_TRUE(tnc.InCommandMode());
  // A carriage return brings the prompt.
  Send(tnc, now, "\r");
  Heard again;
  RunUntil(tnc, &now, now + 2, &again);
  EXPECT_EQ(again.text, "cmd:");
}

TEST(TncPace, ACommandLineIsTakenOnlyOnceTheAnswerBeforeItIsPrinted) {
  Tnc tnc;
  tnc.SetPace(Pace::Tnc2());
  double now = 0;
  tnc.Tick(now);
  Send(tnc, now, "\x03");
  Send(tnc, now, "Echo off\rMRPT off\rconv\r");
  Heard heard;
  // A moment on, the first answer is still being printed and the rest
  // waits: the TNC is still in command mode.
  RunUntil(tnc, &now, 0.15, &heard);
  EXPECT_TRUE(tnc.InCommandMode());
  EXPECT_EQ(tnc.Commands().size(), 1u);
  RunUntil(tnc, &now, 20, &heard);
  EXPECT_FALSE(tnc.InCommandMode());
  EXPECT_EQ(tnc.Setting("MRPT"), "OFF");
  EXPECT_EQ(heard.text, "cmd:Echo off\r\nECHO     was ON\r\ncmd:MRPT     was ON\r\ncmd:");
}

TEST(TncPace, AColdStartPrintsItsSignOnAndForgetsEverySetting) {
  for (const Pace& pace : {Pace::Fast(), Pace::Tnc2()}) {
    Tnc tnc;
    tnc.SetPace(pace);
    double now = 0;
    tnc.Tick(now);
    Send(tnc, now, "\x03MYCALL N0ZLT\rUN ZOLT via RELAY\rEcho off\rBT hello\rconv\r");
    Heard heard;
    RunUntil(tnc, &now, 20, &heard);
    ASSERT_EQ(tnc.Setting("MYCALL"), "N0ZLT");
    ASSERT_FALSE(tnc.InCommandMode());
    // In the middle of a visit: at a pace, the lines it had not yet taken
    // are lost.
    const size_t taken = tnc.Commands().size();
    Send(tnc, now, "\x03MYCALL N0ZLT\rD\r");
    tnc.TakeOutput();
    tnc.Restart();
    if (tnc.Paced()) {
      EXPECT_EQ(tnc.Commands().size(), taken);
    }
    Heard signon;
    RunUntil(tnc, &now, now + 20, &signon);
    EXPECT_EQ(signon.text.substr(0, 8), std::string(8, '\0'));
    EXPECT_NE(signon.text.find("\r\n"), std::string::npos);
    EXPECT_EQ(signon.text.substr(signon.text.size() - 4), "cmd:");
    EXPECT_TRUE(tnc.InCommandMode());
    for (const auto& [name, fresh] : std::vector<std::pair<std::string, std::string>>{
             {"MYCALL", "NOCALL"}, {"UNPROTO", "CQ"}, {"ECHO", "ON"}, {"MRPT", "ON"}, {"AUTOLF", "ON"},
             {"FLOW", "ON"}, {"PACLEN", "96"}, {"BTEXT", ""}})
      EXPECT_EQ(tnc.Setting(name), fresh) << name;
  }
}

// D-10
TEST(TncPace, AScenarioRestartsEveryTncOfTheChannel) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(ParseScenario("restart at 5\n", "s.scn", &scenario, &error)) << error;
  EXPECT_FALSE(ParseScenario("restart 5\n", "s.scn", &scenario, &error));
  EXPECT_NE(error.find("restart needs at SECONDS"), std::string::npos) << error;
  ASSERT_TRUE(ParseScenario("restart at 5\n", "s.scn", &scenario, &error)) << error;
  Channel channel;
  Tnc a(&channel), b(&channel);
  for (Tnc* tnc : {&a, &b}) tnc->FromHost("\x03MYCALL N0ZLT\rconv\r");
  double now = 0;
  ScenarioPlayer player(scenario, &channel, [&] { return now; }, nullptr);
  now = 4.9;
  player.Play();
  EXPECT_EQ(a.Setting("MYCALL"), "N0ZLT");
  now = 5;
  player.Play();
  for (Tnc* tnc : {&a, &b}) {
    EXPECT_EQ(tnc->Setting("MYCALL"), "NOCALL");
    EXPECT_TRUE(tnc->InCommandMode());
    const std::string out = tnc->TakeOutput();
    EXPECT_NE(out.find(std::string(8, '\0')), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 4), "cmd:");
  }
}

}  // namespace
}  // namespace zolt::tnc2
