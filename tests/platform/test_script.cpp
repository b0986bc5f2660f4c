#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/script.h"

namespace zolt {
namespace {

std::vector<ScriptCommand> ReadAll(const std::string& text, ScriptError* error, bool* failed) {
  ScriptReader reader(text);
  std::vector<ScriptCommand> commands;
  ScriptCommand command;
  *failed = false;
  for (;;) {
    const ScriptReader::Result result = reader.Next(&command, error);
    if (result == ScriptReader::Result::End) break;
    if (result == ScriptReader::Result::Error) {
      *failed = true;
      break;
    }
    commands.push_back(command);
  }
  return commands;
}

ScriptCommand ReadOne(const std::string& line) {
  ScriptError error;
  bool failed = false;
  std::vector<ScriptCommand> commands = ReadAll(line, &error, &failed);
  EXPECT_FALSE(failed) << line << ": " << error.message;
  EXPECT_EQ(commands.size(), 1u) << line;
  return commands.empty() ? ScriptCommand{} : commands[0];
}

int64_t Days(int y, int m, int d) {
  int64_t days = 0;
  EXPECT_TRUE(DaysFromDate(y, m, d, &days));
  return days;
}

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(ScriptReader, ReadsEachCommandWithItsArguments) {
  struct Case {
    std::string line;
    ScriptVerb verb;
    std::string text;
    int64_t number;
    int64_t centis;
  };
  const std::vector<Case> cases = {
      {"clock 2028-02-29 00:00:01", ScriptVerb::Clock, "", Days(2028, 2, 29), 100},
      {"clock 2026-12-31   23:59:59", ScriptVerb::Clock, "", Days(2026, 12, 31), 8639900},
      {"seed 4294967295", ScriptVerb::Seed, "", 4294967295LL, 0},
      {"seed 0", ScriptVerb::Seed, "", 0, 0},
      {"start", ScriptVerb::Start, "", 0, 0},
      {"satnav", ScriptVerb::Satnav, "", 0, 0},
      {"rx N0CALL>ZOLT,RELAY:hi there ", ScriptVerb::Rx, "N0CALL>ZOLT,RELAY:hi there ", 0, 0},
      {"rx", ScriptVerb::Rx, "", 0, 0},
      {"rx   #not a comment", ScriptVerb::Rx, "  #not a comment", 0, 0},
      {"nav $GPGLL,4916.45,N,12311.12,W,225444,A", ScriptVerb::Nav, "$GPGLL,4916.45,N,12311.12,W,225444,A", 0, 0},
      {"rxraw \"cmd:\"", ScriptVerb::RxRaw, "cmd:", 0, 0},
      {"rxraw \"a\\r\\n\\\\\\\"\\x03\\xfF\"", ScriptVerb::RxRaw, "a\r\n\\\"\x03\xff", 0, 0},
      {"rxraw \"\"", ScriptVerb::RxRaw, "", 0, 0},
      {"connect W1AW-5", ScriptVerb::Connect, "W1AW-5", 0, 0},
      {"wait 2.5", ScriptVerb::Wait, "", 0, 250},
      {"wait 3600", ScriptVerb::Wait, "", 0, 360000},
      {"wait .005", ScriptVerb::Wait, "", 0, 1},
      {"wait 0.004", ScriptVerb::Wait, "", 0, 0},
      {"wait 0", ScriptVerb::Wait, "", 0, 0},
      {"until 00:00:05", ScriptVerb::Until, "", 0, 500},
      {"until 23:59:59", ScriptVerb::Until, "", 0, 8639900},
      {"snap s1", ScriptVerb::Snap, "s1", 0, 0},
      {"state after_beacon", ScriptVerb::State, "after_beacon", 0, 0},
      {"  snap  indented  ", ScriptVerb::Snap, "indented", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ScriptCommand command = ReadOne(c.line);
    EXPECT_EQ(command.verb, c.verb);
    EXPECT_EQ(command.text, c.text);
    EXPECT_EQ(command.number, c.number);
    EXPECT_EQ(command.centis, c.centis);
    EXPECT_EQ(command.line, 1);
  }
}

// D-15
TEST(ScriptReader, RxAndNavLinesKeepTheirLeadingBlanks) {
  // A SATNAV line in its own layout begins with blanks; only the one blank
  // after the word separates it.
  EXPECT_EQ(ReadOne("nav  LAT 3745.00N").text, " LAT 3745.00N");
  EXPECT_EQ(ReadOne("nav   LON 12225.00W  ").text, "  LON 12225.00W  ");
  EXPECT_EQ(ReadOne("  rx  K1ABC>ZOLT:x").text, " K1ABC>ZOLT:x");
  EXPECT_EQ(ReadOne("rx\tK1ABC>ZOLT:x").text, "K1ABC>ZOLT:x");
  EXPECT_EQ(ReadOne("rx ").text, "");
}

// The runner reads every command into one ScriptCommand: a received line
// after other commands keeps nothing of theirs.
TEST(ScriptReader, ACommandReadIntoTheLastOneKeepsNothingOfIt) {
  ScriptReader reader(
      "key \"ab\" Enter\nclock 2026-06-30 12:00:00\ndisplay cga\ntnc kiss\nrx K1ABC>ZOLT:x\nnav  LAT\n");
  ScriptCommand command;
  ScriptError error;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command) << error.message;
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  EXPECT_EQ(command.verb, ScriptVerb::Rx);
  EXPECT_EQ(command.line, 5);
  EXPECT_EQ(command.text, "K1ABC>ZOLT:x");
  EXPECT_TRUE(command.items.empty());
  EXPECT_EQ(command.number, 0);
  EXPECT_EQ(command.centis, 0);
  EXPECT_EQ(command.display, DisplayKind::Ega);
  EXPECT_EQ(command.tnc, TncKind::Sim);
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  EXPECT_EQ(command.verb, ScriptVerb::Nav);
  EXPECT_EQ(command.text, " LAT");
  EXPECT_EQ(reader.Next(&command, &error), ScriptReader::Result::End);
}

// Lines are found as the script is taken a block at a time: a line longer
// than a block, line ends of either kind, a last line without one.
TEST(ScriptReader, LinesOfAnyLengthAndEitherEnding) {
  const std::string longest(40000, 'x');
  const std::string text = "rx " + longest + "\r\n\nrx a\r\nrx b\nrx " + longest.substr(0, 16381) + "\nrx last";
  ScriptReader reader(std::make_unique<std::istringstream>(text));
  ScriptCommand command;
  ScriptError error;
  const std::vector<std::pair<int, std::string>> expected = {
      {1, longest}, {3, "a"}, {4, "b"}, {5, longest.substr(0, 16381)}, {6, "last"}};
  for (const auto& [line, rx] : expected) {
    ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command) << error.message;
    EXPECT_EQ(command.line, line);
    EXPECT_EQ(command.text, rx) << line;
  }
  EXPECT_EQ(reader.Next(&command, &error), ScriptReader::Result::End);
}

TEST(ScriptReader, ReadsTheSettingWords) {
  EXPECT_EQ(ReadOne("display ega").display, DisplayKind::Ega);
  EXPECT_EQ(ReadOne("display cga").display, DisplayKind::Cga);
  EXPECT_EQ(ReadOne("display mono").display, DisplayKind::Mono);
  EXPECT_EQ(ReadOne("tnc sim").tnc, TncKind::Sim);
  EXPECT_EQ(ReadOne("tnc sim").pace, "fast");
  EXPECT_EQ(ReadOne("tnc sim pace=tnc2").tnc, TncKind::Sim);
  EXPECT_EQ(ReadOne("tnc sim pace=tnc2").pace, "tnc2");
  EXPECT_EQ(ReadOne("restart").verb, ScriptVerb::Restart);
  EXPECT_EQ(ReadOne("tnc raw").tnc, TncKind::Raw);
  EXPECT_EQ(ReadOne("tnc kiss").tnc, TncKind::Kiss);
  EXPECT_EQ(ReadOne("tnc kiss-tcp:127.0.0.1:8001").tnc, TncKind::KissDevice);
  EXPECT_EQ(ReadOne("tnc kiss-tcp:127.0.0.1:8001").text, "kiss-tcp:127.0.0.1:8001");
  EXPECT_EQ(ReadOne("tnc kiss:/dev/ttyUSB0@1200").tnc, TncKind::KissDevice);
}

TEST(ScriptReader, KeyTokensBecomeOneKeyEach) {
  const ScriptCommand command = ReadOne("key \"Ab c\" Enter Esc Tab Backspace Space Ctrl-C Alt-B F10 Ctrl-PgDn Del");
  const std::vector<std::string> expected = {"A",    "b", " ",    "c",     "\r",    "\x1b",   "\t",
                                             "\x08", " ", "\x03", Ext(48), Ext(68), Ext(118), Ext(83)};
  EXPECT_EQ(command.verb, ScriptVerb::Key);
  EXPECT_EQ(command.items, expected);
  // A quote inside a text is typed through its escape.
  EXPECT_EQ(ReadOne("key \"say \\\"hi\\\"\"").items,
            (std::vector<std::string>{"s", "a", "y", " ", "\"", "h", "i", "\""}));
}

TEST(ScriptReader, FileBlockTakesItsLinesVerbatimUpToEnd) {
  ScriptError error;
  bool failed = false;
  const std::vector<ScriptCommand> commands =
      ReadAll("file \\CFIG108.ZOL\nN0CALL\n# kept\n\n  indented\nend\nstart\n", &error, &failed);
  ASSERT_FALSE(failed) << error.message;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].verb, ScriptVerb::File);
  EXPECT_EQ(commands[0].text, "\\CFIG108.ZOL");
  EXPECT_EQ(commands[0].items, (std::vector<std::string>{"N0CALL", "# kept", "", "  indented"}));
  EXPECT_EQ(commands[1].verb, ScriptVerb::Start);
  EXPECT_EQ(commands[1].line, 7);
}

TEST(ScriptReader, SkipsCommentsAndBlankLinesAndCountsEveryLine) {
  ScriptError error;
  bool failed = false;
  const std::vector<ScriptCommand> commands = ReadAll(
      "# setup\r\n\r\nclock 2026-06-15 14:30:00\r\n   # indented comment\r\nstart\r\nwait 1\r\n", &error, &failed);
  ASSERT_FALSE(failed) << error.message;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_EQ(commands[2].line, 6);
  EXPECT_EQ(commands[2].centis, 100);  // the CR of a CR LF line end is not part of the number
}

TEST(ScriptReader, MalformedLinesNameTheirLine) {
  struct Case {
    std::string script;
    int line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"kee \"x\"", 1, "unknown command 'kee'"},
      {"Start", 1, "unknown command 'Start'"},
      {"start\n# c\n\nwait", 4, "wait needs a number of seconds"},
      {"wait -1", 1, "wait needs a number of seconds"},
      {"wait 1.2.3", 1, "wait needs a number of seconds"},
      {"wait 1e3", 1, "wait needs a number of seconds"},
      {"wait 10000000000", 1, "wait needs a number of seconds"},
      {"until 24:00:00", 1, "until needs a time of day: HH:MM:SS"},
      {"until 7:00:00", 1, "until needs a time of day: HH:MM:SS"},
      {"clock 2026-02-29 10:00:00", 1, "clock needs a date and a time: YYYY-MM-DD HH:MM:SS"},
      {"clock 2026-06-15", 1, "clock needs a date and a time: YYYY-MM-DD HH:MM:SS"},
      {"clock 2026-13-01 10:00:00", 1, "clock needs a date and a time: YYYY-MM-DD HH:MM:SS"},
      {"display vga", 1, "display must be ega, cga or mono"},
      {"tnc sims", 1, "tnc must be sim, raw, kiss, kiss-tcp:HOST:PORT or kiss:DEVICE[@BAUD]"},
      {"tnc sim pace=slow", 1, "tnc sim takes pace=NAME, NAME fast or tnc2"},
      {"tnc sim tnc2", 1, "tnc sim takes pace=NAME, NAME fast or tnc2"},
      {"restart now", 1, "'restart' takes nothing after it"},
      {"tnc kiss-tcp:localhost", 1, "tnc kiss-tcp:localhost: kiss-tcp: needs HOST:PORT, a port from 1 to 65535"},
      {"tnc kiss:/dev/ttyUSB0@1234", 1, "tnc kiss:/dev/ttyUSB0@1234: baud rate 1234 is not supported"},
      {"seed -3", 1, "seed needs a whole number from 0 to 4294967295"},
      {"seed 4294967296", 1, "seed needs a whole number from 0 to 4294967295"},
      {"start now", 1, "'start' takes nothing after it"},
      {"satnav yes", 1, "'satnav' takes nothing after it"},
      {"key", 1, "key needs at least one key"},
      {"key \"\"", 1, "key needs at least one key"},
      {"key Foo", 1, "unknown key 'Foo'"},
      {"key a", 1, "unknown key 'a'"},
      {"key F11", 1, "unknown key 'F11'"},
      {"key F0", 1, "unknown key 'F0'"},
      // D-15: key numbers out of range are unknown keys.
      {"start\nkey F4294967297", 2, "unknown key 'F4294967297'"},
      {"key F99999999999999999999", 1, "unknown key 'F99999999999999999999'"},
      {"key \"abc", 1, "unterminated text in key"},
      {"key \"a\"b", 1, "blank expected after the closing quote in key"},
      {"key \"\\q\"", 1, "unknown escape '\\q'"},
      {"rxraw abc", 1, "rxraw needs a double-quoted text"},
      {"rxraw \"a\\q\"", 1, "unknown escape '\\q'"},
      {"rxraw \"\\x4\"", 1, "\\x needs two hexadecimal digits"},
      {"rxraw \"\\xG0\"", 1, "\\x needs two hexadecimal digits"},
      {"rxraw \"a\" b", 1, "nothing may follow the text of rxraw"},
      {"rxraw \"abc", 1, "unterminated text in rxraw"},
      // D-14
      {"file ../x\nend", 1, "file needs a plain file name"},
      {"file a/b\nend", 1, "file needs a plain file name"},
      {"file\nend", 1, "file needs a plain file name"},
      {"start\nfile A.TXT\nline\n", 2, "file A.TXT has no line \"end\""},
      {"file A.TXT\nend\nkee", 3, "unknown command 'kee'"},
      {"snap a/b", 1, "snap needs a plain file name"},
      {"snap \\CFIG", 1, "snap needs a plain file name"},
      {"state", 1, "state needs a plain file name"},
      {"connect", 1, "connect needs one call"},
      {"connect A B", 1, "connect needs one call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptError error;
    bool failed = false;
    ReadAll(c.script, &error, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(ScriptReader, ReadsOnlyAsFarAsAsked) {
  // The commands before a bad line are given first; the bad line is reported
  // when it is reached, and nothing is read after it.
  ScriptReader reader("start\nwait 1\nbogus\nwait 2\n");
  ScriptCommand command;
  ScriptError error;
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  EXPECT_EQ(command.verb, ScriptVerb::Start);
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  EXPECT_EQ(command.verb, ScriptVerb::Wait);
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Error);
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(reader.Next(&command, &error), ScriptReader::Result::End);
}

// A stream that counts what has been taken from it.
class CountingBuf : public std::stringbuf {
 public:
  explicit CountingBuf(const std::string& text) : std::stringbuf(text) {}
  size_t Taken() { return static_cast<size_t>(gptr() - eback()); }
};

TEST(ScriptReader, AScriptFileIsReadAsTheRunGoes) {
  // Only as much of the file is taken as the commands asked for need: a
  // day's script is never held whole.
  std::string text = "start\nwait 1\n";
  for (int k = 0; k < 10000; ++k) text += "rx W6AB>BEACON:line " + std::to_string(k) + "\n";
  auto buf = std::make_unique<CountingBuf>(text);
  CountingBuf* counter = buf.get();
  auto in = std::make_unique<std::istream>(buf.get());
  ScriptReader reader(std::move(in));
  ScriptCommand command;
  ScriptError error;
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  ASSERT_EQ(reader.Next(&command, &error), ScriptReader::Result::Command);
  EXPECT_EQ(command.verb, ScriptVerb::Wait);
  EXPECT_LT(counter->Taken(), text.size() / 2);
  int lines = 0;
  while (reader.Next(&command, &error) == ScriptReader::Result::Command) ++lines;
  EXPECT_EQ(lines, 10000);
  EXPECT_EQ(command.text, "W6AB>BEACON:line 9999");
}

TEST(ScriptDates, DaysRoundTripAndRefuseDatesThatDoNotExist) {
  int64_t days = -1;
  ASSERT_TRUE(DaysFromDate(1970, 1, 1, &days));
  EXPECT_EQ(days, 0);
  ASSERT_TRUE(DaysFromDate(2026, 6, 15, &days));
  int y = 0, m = 0, d = 0;
  DateFromDays(days + 16, &y, &m, &d);
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2026, 7, 1}));
  EXPECT_FALSE(DaysFromDate(2026, 2, 29, &days));
  EXPECT_FALSE(DaysFromDate(2026, 4, 31, &days));
  EXPECT_FALSE(DaysFromDate(2026, 0, 1, &days));
  EXPECT_TRUE(DaysFromDate(2000, 2, 29, &days));
  EXPECT_FALSE(DaysFromDate(1900, 2, 29, &days));
}

}  // namespace
}  // namespace zolt
