// The terminal mode end to end against the simulated TNC: what is sent on
// the way in, for each key and on the way out; what is shown; the idle end;
// and the mode opened by a station connecting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/png_read.h"
#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript({.lon = "122.4", .range = "20"});

const char* const kNotice = "**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****";

// tx.log lines from the first byte 3 after start-up's query on.
std::vector<std::string> AfterStartup(const ScenarioRun& run) {
  const std::vector<std::string> tx = run.TxLines();
  auto it = std::find(tx.begin(), tx.end(), "?ZOLT?\\r");
  if (it == tx.end()) return {};
  return {it + 1, tx.end()};
}

// Seconds since midnight of a tx.log line's stamp.
double Stamp(const std::string& line) {
  return Val(line.substr(0, 2)) * 3600 + Val(line.substr(3, 2)) * 60 + Val(line.substr(6, 5));
}

// The stamped tx.log line whose text is `text`, the `nth` such (0 first).
std::string StampedLine(const ScenarioRun& run, const std::string& text, int nth = 0) {
  const std::string log = run.TxLog();
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.size() > 12 && line.substr(12) == text && nth-- == 0) return line;
    start = end + 1;
  }
  return "";
}

TEST(TerminalMode, KeysGoToTheTncAsTypedAndEscapeEndsTheMode) {
  ScenarioRun run = RunScenarioText(
      kConfig +
          "start\nwait 2\nkey Ctrl-T\nwait 2\nsnap in\nstate in\n"
          "key \"ab\" Backspace\nwait 1\nsnap typed\nkey Ctrl-Z\nwait 1\nsnap z\nkey Esc\nwait 1\nsnap out\n"
          "state out\n",
      "terminal_keys");
  ASSERT_EQ(run.status, 0) << run.errors;
  // In: byte 3 and a carriage return, echo on. Each key as it is (Ctrl-Z
  // too: the operator's own keyboard), Escape never; out: byte 3 and a
  // carriage return, echo off, disconnect, converse.
  // Byte 3 brings the prompt at once, so no carriage return follows it.
  const std::vector<std::string> expected = {"\\x03", "Echo ON\\r", "ab\\x08\\x1A\\x03", "Echo OFF\\r", "D\\r",
                                             "CONV\\r"};
  EXPECT_EQ(AfterStartup(run), expected);
  EXPECT_EQ(run.TxLog().find("\\x1b"), std::string::npos);

  const auto in = run.Snap("in");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(in, row), "") << row;
  EXPECT_EQ(Row(in, 25), kNotice);
  // The TNC's echo shows the typed letters; the backspace leaves its mark
  // where "b" stood, and the TNC's own step back over a blank is not shown
  // over it.
  EXPECT_EQ(Row(run.Snap("typed"), 1), "a\xe2\x96\xac");
  // The TNC echoes Ctrl-Z, shown as its character where the mark stood.
  EXPECT_EQ(Row(run.Snap("z"), 1), "a\xe2\x86\x92");
  // The pauses of the way out: 0.1 s after the byte 3's prompt, 0.1 s after
  // echo off's answer (the simulator answers at once).
  const double ctrl_c = Stamp(StampedLine(run, "ab\\x08\\x1A\\x03"));
  EXPECT_NEAR(Stamp(StampedLine(run, "Echo OFF\\r")) - ctrl_c, 0.1, 0.011);
  EXPECT_NEAR(Stamp(StampedLine(run, "D\\r")) - ctrl_c, 0.2, 0.011);

  // The help page follows, and the program goes on as before.
  EXPECT_EQ(run.State("out").at("CurrentScreen"), "HELP");
  EXPECT_TRUE(StartsWith(Row(run.Snap("out"), 1), "       HELP SCREEN ZOLT version 1.14"));
  EXPECT_EQ(run.State("out").at("XmtOn"), "-1");
}

TEST(TerminalMode, AMouseClickSendsNothingToTheTnc) {
  ScenarioRun run = RunScenarioText(
      kConfig +
          "start\nwait 2\nkey Ctrl-T\nwait 2\nkey Click-100,100 DoubleClick-100,100 \"a\"\nwait 1\nkey Esc\nwait 1\n",
      "terminal_click");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> tx = AfterStartup(run);
  ASSERT_GE(tx.size(), 3u);
  EXPECT_EQ(tx[2], "a\\x03");
}

// D-115
TEST(TerminalMode, ReceivedTextIsShownAsItArrives) {
  ScenarioRun run =
      RunScenarioText(kConfig +
                          "start\nwait 2\nkey Ctrl-T\nwait 2\n"
                          "rxraw \"one\\r\\ntwo\\rthree\\nfour\"\nwait 1\nrxraw \" more\\x07\\r\\n\"\nwait 1\n"
                          "rx N1ABC>ZOLT:!3745.00N/12225.00W>\nwait 1\nsnap shown\nstate shown\n"
                          "key Esc\nwait 1\n",
                      "terminal_shown");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto shown = run.Snap("shown");
  EXPECT_EQ(Row(shown, 1), "one");
  EXPECT_EQ(Row(shown, 2), "two");
  EXPECT_EQ(Row(shown, 3), "three");
  EXPECT_EQ(Row(shown, 4), "four more");
  EXPECT_EQ(Row(shown, 5), "N1ABC>ZOLT:!3745.00N/12225.00W>");
  EXPECT_EQ(Row(shown, 25), kNotice);
  // A frame heard meanwhile is shown, not decoded; the bell rings.
  EXPECT_EQ(run.State("shown").count("PositList[1]"), 0u);
  EXPECT_NE(run.SoundLog().find("bell"), std::string::npos);
  // White on blue while the mode lasts.
  const Picture pic = ReadPicture(run.dir + "/shown.png");
  EXPECT_EQ(pic.At(600, 100), Screen::PaletteRgb(1));
}

// D-115
TEST(TerminalMode, TheBackslashAnsweringABackspaceIsNotShown) {
  // With BKondel off the TNC answers a backspace with a backslash.
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-T\nwait 2\nkey \"BK OFF\" Enter\nwait 1\n"
                                        "key \"x\"\nwait 1\nkey Backspace\nwait 1\nkey \"y\"\nwait 1\nsnap one\n"
                                        "rxraw \"\\\\\"\nwait 1\nsnap two\nkey Esc\nwait 1\n",
                                    "terminal_backslash");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto one = run.Snap("one");
  EXPECT_EQ(Row(one, 1), "BK OFF");
  EXPECT_EQ(Row(one, 2), "BKONDEL  was ON");
  // "cmd:", "x", the backspace's mark over it, "y": no backslash.
  EXPECT_EQ(Row(one, 3), "cmd:y");
  // A backslash that answers no backspace is the TNC's text like any other.
  EXPECT_EQ(Row(run.Snap("two"), 3), "cmd:y\\");
}

TEST(TerminalMode, TheModeEndsAfterThreeMinutesWithoutAKey) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-T\nwait 60\nkey \"a\"\nwait 179\nstate still\n"
                                        "wait 2\nstate ended\n",
                                    "terminal_idle");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.State("still").at("CurrentScreen"), "HELP");
  EXPECT_EQ(run.State("ended").at("CurrentScreen"), "HELP");
  // The key about 60 seconds into the mode, the way out 180 seconds later
  // (the byte 3 of the way out ends the line that the key began).
  const std::string in = StampedLine(run, "Echo ON\\r");
  const std::string out = StampedLine(run, "a\\x03");
  ASSERT_FALSE(out.empty()) << run.TxLog();
  EXPECT_NEAR(Stamp(out) - Stamp(in), 240, 1.5);
}

TEST(TerminalMode, OnHfTheIdleLimitIsNineMinutes) {
  const std::string hf = ConfigScript({.lon = "122.4", .range = "20", .hf = true});
  ScenarioRun run = RunScenarioText(hf + "start\nwait 2\nkey Ctrl-T\nwait 530\nstate still\nwait 15\nstate ended\n",
                                    "terminal_idle_hf");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("still").at("HfBand"), "-1");
  EXPECT_NE(run.State("still").at("CurrentScreen"), "HELP");
  EXPECT_EQ(run.State("ended").at("CurrentScreen"), "HELP");
}

// D-114
TEST(TerminalMode, TheIdleLimitHoldsOverMidnight) {
  ScenarioRun run = RunScenarioText("clock 2026-06-15 23:58:00\n" + kConfig +
                                        "start\nwait 2\nkey Ctrl-T\nwait 170\nstate still\nwait 20\nstate ended\n",
                                    "terminal_midnight");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.State("still").at("CurrentScreen"), "HELP");
  EXPECT_EQ(run.State("ended").at("CurrentScreen"), "HELP");
}

TEST(TerminalMode, AConnectingStationOpensTheModeWithItsNotice) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nconnect N1ABC\nwait 2\nsnap in\nkey \"hello\" Enter\nwait 1\n"
                                        "key Esc\nwait 1\nstate out\n",
                                    "terminal_connect");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto in = run.Snap("in");
  EXPECT_EQ(Row(in, 24), "*** CONNECTED to N1ABC");
  EXPECT_EQ(Row(in, 25), kNotice);
  // "K" after echo on, 0.2 s later, and before anything typed.
  const std::vector<std::string> expected = {"\\x03", "Echo ON\\r",  "K\\r", "hello\\r",
                                             "\\x03", "Echo OFF\\r", "D\\r", "CONV\\r"};
  EXPECT_EQ(AfterStartup(run), expected);
  EXPECT_NEAR(Stamp(StampedLine(run, "K\\r")) - Stamp(StampedLine(run, "Echo ON\\r")), 0.2, 0.011);
  EXPECT_EQ(run.State("out").at("CurrentScreen"), "HELP");
}

}  // namespace
}  // namespace zolt
