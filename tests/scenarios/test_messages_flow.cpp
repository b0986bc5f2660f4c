// Messages end to end: received, acknowledged, refused, composed, repeated
// until acknowledged, shown at the bottom of the screen, and announced in
// Morse.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

std::string Config(const std::string& call) {
  return ConfigScript(
      {.home = Pad(call, 10) + "151430 +151430/3745.00N/12225.00W/Home", .lon = "122.4", .range = "20"});
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// tx.log lines as (seconds of the day, text).
std::vector<std::pair<double, std::string>> Stamped(const ScenarioRun& run) {
  std::vector<std::pair<double, std::string>> lines;
  std::istringstream in(run.TxLog());
  std::string line;
  while (std::getline(in, line))
    lines.emplace_back(Val(Mid(line, 1, 2)) * 3600 + Val(Mid(line, 4, 2)) * 60 + Val(Mid(line, 7, 5)), From(line, 13));
  return lines;
}

TEST(MessagesFlow, AMessageToTheOperatorIsStoredLoggedAndEveryCopyAnswered) {
  const std::string rx = "rx N1ABC>ZOLT:N0CALL   :hello{3\nwait 2\n";
  ScenarioRun run = RunScenarioText(
      Config("N0CALL") + "start\nwait 2\n" + rx + "state one\n" + rx + "snap two\n" + rx + "snap three\nstate three\n",
      "msg_received");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto one = run.State("one");
  EXPECT_EQ(one.at("InMessageCount"), "1");
  EXPECT_EQ(one.at("InMessages[1]"), "N1ABC    :hello{3");
  EXPECT_EQ(one.at("AllList[" + one.at("AllCount") + "]"), "N1ABC     :hello");
  EXPECT_EQ(Count(run.TxLines(), "N1ABC    :ack3\\r"), 3);
  EXPECT_TRUE(StartsWith(run.Snap("two")[24], "[1]N1ABC>ZOLT:N0CALL   :hello{3")) << run.Snap("two")[24];
  EXPECT_TRUE(StartsWith(run.Snap("three")[24], "[2]N1ABC>ZOLT:")) << run.Snap("three")[24];
  const auto three = run.State("three");
  EXPECT_EQ(three.at("InMessageCount"), "1");
  EXPECT_EQ(three.at("AllCount"), one.at("AllCount"));
  EXPECT_EQ(run.Snap("three")[22], "Fm N1ABC    :hello");
}

// Line feeds from the air (in a message's text, in a station's call) show
// as blanks wherever the text is printed and never move the page.
// D-72
TEST(MessagesFlow, AirTextNeverScrollsThePage) {
  ScenarioRun run =
      RunScenarioText(Config("N0CALL") +
                          "start\nwait 2\nsnap before\n"
                          "rxraw \"N1ABC>ZOLT:N0CALL   :one\\ntwo\\nthree{1\\r\\n\"\nwait 1\n"
                          "rxraw \"N2\\nXY>ZOLT:@151430/3740.00N/12230.00W/090/015/a\\nb\\r\\n\"\nwait 1\n"
                          "snap after\nstate after\n",
                      "air_text_no_scroll");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> before = run.Snap("before"), after = run.Snap("after");
  // The map stands where it stood; only the new station's tag is added.
  int tags = 0;
  for (int row = 2; row <= 21; ++row) {
    if (Row(after, row).find("N2 XY") != std::string::npos) {
      ++tags;
      continue;
    }
    EXPECT_EQ(Row(after, row), Row(before, row)) << "row " << row;
  }
  EXPECT_EQ(tags, 1);
  EXPECT_EQ(Row(after, 23), "Fm N1ABC    :one two three");
  EXPECT_EQ(Row(after, 24), "NewBcn:N2 XY     151430 @151430/a b");
  EXPECT_EQ(Row(after, 25), "New: N2 XY>ZOLT:@151430/3740.00N/12230.00W/090/015/a b");
  EXPECT_EQ(Count(run.TxLines(), "N1ABC    :ack1\\r"), 1);
  const auto state = run.State("after");
  EXPECT_EQ(state.at("InMessages[1]"), "N1ABC    :one two three{1");
}

TEST(MessagesFlow, The23rdMessageIsRefused) {
  // Between two beacons, so that no line arrives during a command-mode visit.
  std::string script = Config("N0CALL") + "start\nwait 25\n";
  for (int i = 1; i <= 23; ++i)
    script += "rx K" + NumBare(i) + "AB>ZOLT:N0CALL   :number " + NumBare(i) + "{" + NumBare(i % 10) + "\nwait 0.2\n";
  script += "rx N1ABC>ZOLT:N0CALL   :no line number\nwait 1\nstate s\n";
  ScenarioRun run = RunScenarioText(script, "msg_refused");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> tx = run.TxLines();
  EXPECT_EQ(Count(tx, "K22AB    :ack2\\r"), 1);
  EXPECT_EQ(Count(tx, "K23AB    :rej3\\r"), 1);
  EXPECT_EQ(Count(tx, "N1ABC    :rej\\r"), 1);
  const auto state = run.State("s");
  EXPECT_EQ(state.at("InMessageCount"), "22");
  EXPECT_EQ(state.at("InMessages[22]"), "K22AB    :number 22{2");
}

TEST(MessagesFlow, AnOutgoingLineIsRepeatedUntilAcknowledgedThenTheNextStarts) {
  ScenarioRun run = RunScenarioText(Config("W1AW") +
                                        "start\nwait 5\n"
                                        "key \"S\" \"n0call\" Enter \"hello\" Enter \"S\" Enter \"again\" Enter\n"
                                        "wait 200\nstate before\n"
                                        "rx N0CALL>ZOLT:W1AW     :ack1\nwait 3\nstate after\nsnap after\nwait 200\n",
                                    "msg_outgoing");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto stamped = Stamped(run);
  std::vector<double> hello, again;
  for (const auto& [at, text] : stamped) {
    if (text == "N0CALL   :hello{1\\r") hello.push_back(at);
    if (text == "N0CALL   :again{2\\r") again.push_back(at);
  }
  const double ack_time = 14 * 3600 + 30 * 60 + 205;
  // Sent at once, and again when the second line was queued behind it (a
  // new line restarts the current one); then at one and a half increments,
  // growing by half an increment each time, until the acknowledgement.
  ASSERT_GE(hello.size(), 5u);
  EXPECT_LT(hello[1] - hello[0], 1);
  EXPECT_NEAR(hello[2] - hello[1], 28, 3);
  for (size_t i = 3; i < hello.size(); ++i) EXPECT_GT(hello[i] - hello[i - 1], hello[i - 1] - hello[i - 2]);
  EXPECT_LE(hello.back(), ack_time);
  // The second line waited behind the first and goes out on the acknowledgement.
  ASSERT_FALSE(again.empty());
  EXPECT_GE(again.front(), ack_time);
  EXPECT_LT(again.front(), ack_time + 1);
  EXPECT_GE(again.size(), 2u);

  EXPECT_EQ(run.State("before").at("OutMessagePointer"), "1");
  const auto after = run.State("after");
  EXPECT_EQ(after.at("OutMessages[1]"), "N0CALL   *ACK*");
  EXPECT_EQ(after.at("OutMessages[2]"), "N0CALL   :again{2");
  EXPECT_EQ(after.at("OutMessagePointer"), "2");
  const std::vector<std::string> snap = run.Snap("after");
  EXPECT_EQ(snap[21], "To N0CALL   *ACK*");
  EXPECT_EQ(snap[22], "To N0CALL   :again");
  // The acknowledgement itself is neither answered nor stored.
  EXPECT_EQ(after.at("InMessageCount"), "0");
  EXPECT_EQ(std::count_if(stamped.begin(), stamped.end(), [](const auto& l) { return Find(l.second, ":ack") > 0; }), 0);
}

TEST(MessagesFlow, TwoReceivedAndThreeOutgoingLinesStandAboveTheControls) {
  ScenarioRun run =
      RunScenarioText(Config("N0CALL") +
                          "start\nwait 2\nrx N1ABC>ZOLT:N0CALL   :first{1\nwait 1\nrx N2XYZ>ZOLT:N0CALL   :second\n"
                          "wait 1\nkey \"S\" \"N1ABC\" Enter \"one\" Enter \"S\" Enter \"two\" Enter \"S\" \"N2XYZ\" "
                          "Enter \"three\" Enter\nwait 2\nsnap rows\nkey \"K\"\nwait 1\nsnap killed\n"
                          "key \"E\"\nwait 1\nsnap erased\nstate erased\n",
                      "msg_rows");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> rows = run.Snap("rows");
  EXPECT_EQ(rows[18], "To N1ABC    :one");
  EXPECT_EQ(rows[19], "To N1ABC    :two");
  EXPECT_EQ(rows[20], "To N2XYZ    :three");
  EXPECT_EQ(rows[21], "Fm N1ABC    :first");
  EXPECT_EQ(rows[22], "Fm N2XYZ    :second");
  // K drops the oldest received message: the area shrinks by a row from the top.
  const std::vector<std::string> killed = run.Snap("killed");
  EXPECT_EQ(killed[18], "");
  EXPECT_EQ(killed[19], "To N1ABC    :one");
  EXPECT_EQ(killed[22], "Fm N2XYZ    :second");
  // E drops the first outgoing line; the next one is being sent now.
  const std::vector<std::string> erased = run.Snap("erased");
  EXPECT_EQ(erased[19], "");
  EXPECT_EQ(erased[20], "To N1ABC    :two");
  EXPECT_EQ(run.State("erased").at("OutMessagePointer"), "1");
  EXPECT_EQ(Count(run.TxLines(), "N1ABC    :two{2\\r"), 1);
}

TEST(MessagesFlow, TheMKeySendsTheCurrentLineAtOnceWithoutGrowingItsPeriod) {
  ScenarioRun run = RunScenarioText(Config("N0CALL") +
                                        "start\nwait 2\nkey \"S\" \"N1ABC\" Enter \"hi\" Enter\nwait 10\n"
                                        "state before\nkey \"m\"\nwait 1\nstate after\n",
                                    "msg_m_key");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto stamped = Stamped(run);
  std::vector<double> sent;
  for (const auto& [at, text] : stamped)
    if (text == "N1ABC    :hi{1\\r") sent.push_back(at);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], 14 * 3600 + 30 * 60 + 12);
  const auto before = run.State("before");
  const auto after = run.State("after");
  EXPECT_EQ(after.at("MessagePeriod"), before.at("MessagePeriod"));
  EXPECT_EQ(after.at("LastKey"), "M");
  EXPECT_NEAR(Val(after.at("NextMessageTime")), sent[1] + Val(after.at("MessagePeriod")), 0.01);
}

// D-83
TEST(MessagesFlow, NoControlByteHeardOnTheAirReachesTheTncInAReply) {
  ScenarioRun run = RunScenarioText(Config("N0CALL") +
                                        "start\nwait 2\n"
                                        "rxraw \"N1\\x03AB>ZOLT:N0CALL   :hi{\\x03\\r\\n\"\nwait 1\n"
                                        "rxraw \"K\\x7f\\x1bXY>ZOLT:N0CALL   :ho{\\x10\\r\\n\"\nwait 1\n",
                                    "msg_injection");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> tx = run.TxLines();
  EXPECT_EQ(Count(tx, "N1AB     :ack\\r"), 1);
  EXPECT_EQ(Count(tx, "KXY      :ack\\r"), 1);
  // Byte 3 only where the program itself enters command mode (the start).
  EXPECT_EQ(std::count_if(tx.begin(), tx.end(), [](const std::string& l) { return Find(l, "\\x") > 0; }), 1);
  EXPECT_EQ(tx.front(), "\\x03");
}

// The sound log in short: "=" a unit of the 800 Hz tone, "_" a unit of
// silence, "|" the gap after a character.
std::string Units(const ScenarioRun& run) {
  std::string out;
  std::istringstream in(run.SoundLog());
  std::string line;
  while (std::getline(in, line)) {
    const std::string sound = From(line, 13);
    if (sound == "tone 800 1") out += '=';
    if (sound == "tone 20000 1") out += '_';
    if (sound == "tone 20000 3") out += '|';
  }
  return out;
}

TEST(MessagesFlow, WithTheCwSwitchOnANewMessageIsAnnouncedInMorse) {
  const std::string rx = "rx N1ABC>ZOLT:N0CALL   :hi{3\nwait 2\n";
  ScenarioRun run = RunScenarioText(Config("N0CALL") + "start\nwait 2\n" + rx + "key Ctrl-W\nwait 1\nsnap cw\n" +
                                        "rx N2XYZ>ZOLT:N0CALL   :hi\nwait 2\n" + rx,
                                    "msg_morse");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Mid(run.Snap("cw")[23], 39, 7), "| *CW* ");
  const std::string gap = "________|";
  // "de " and the ALL line "N2XYZ     :hi": the call field's blanks are word
  // gaps, the ":" is silent. The message before the switch and the copy
  // after it are not announced.
  const std::string expected = std::string("===_=_=|=|") + gap + "===_=|" + "=_=_===_===_===|" + "===_=_=_===|" +
                               "===_=_===_===|" + "===_===_=_=|" + gap + gap + gap + gap + gap + "=_=_=_=|=_=|";
  EXPECT_EQ(Units(run), expected);
}

}  // namespace
}  // namespace zolt
