// The received-line parser: the header checks with their tags, the line
// reading across bursts, the hand-offs to the decoders and the bounds a
// hostile channel cannot push it past.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "receive/parser.h"
#include "stations/station_app.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

struct HeaderCase {
  const char* line;
  const char* tag;  // what row 25 starts with
  int heard;        // PacketsHeard afterwards
  bool added;       // KB6AAA (or the sender) entered in LatestList
  bool beacons_only = true;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << "\"" << c.line << "\"" << (c.beacons_only ? "" : " all packets");
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, TagsCountsAndEntries) {
  const HeaderCase& c = GetParam();
  StationApp s(StationDir());
  ASSERT_TRUE(s.ok);
  s.st.BeaconsOnly = c.beacons_only;
  s.Rx(c.line);
  EXPECT_TRUE(StartsWith(s.Row(25), c.tag)) << s.Row(25);
  EXPECT_EQ(s.st.PacketsHeard, c.heard);
  EXPECT_EQ(s.st.LatestCount, c.added ? 1 : 0);
}

const std::string kLong = "KB6AAA>BEACON:" + std::string(115, 'x');  // 129 characters

INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderTest,
    ::testing::Values(
        HeaderCase{"KB6AAA>BEACON:hello", "New: KB6AAA>BEACON:hello", 1, true},
        HeaderCase{"AB>BEACON:hello", "No>:AB>BEACON:hello", 0, false},
        HeaderCase{"ABCDEFGHIJ>BEACON:hello", "No>:", 0, false}, HeaderCase{"no header at all here", "No>:", 0, false},
        HeaderCase{"KB6AAA>BEACON,WIDE,WIDE2,RELAY:xyz", "Hdr?:", 1, false},
        HeaderCase{"KB6AAA>BEACON:ab", "Hdr?:", 1, false}, HeaderCase{"KB6AAA>ID,RELAY:text", "To?:", 1, false},
        HeaderCase{"KB6AAA>ID,RELAY:text", "Add: ", 1, true, false},
        HeaderCase{"KB6AAA>OTHER:some text", "To?:", 1, false}, HeaderCase{"KB6AAA>ID:some text", "New: ", 1, true},
        HeaderCase{"KB6AAA>CQ:some text", "New: ", 1, true}, HeaderCase{"KB6AAA>MAIL:some text", "New: ", 1, true},
        HeaderCase{"KB6AAA>SKY:some text", "New: ", 1, true}, HeaderCase{"KB6AAA>WXSVR:some text", "New: ", 1, true},
        HeaderCase{"KB6AAA>ZOLT,RELAY:some text", "New: ", 1, true},
        HeaderCase{"N0CALL>BEACON:hello", "My:N0CALL>BEACON:hello", 1, false},
        // The own call with blanks after it, or an object named
        // like the own station, must not reach entry 0.
        // D-69
        HeaderCase{"N0CALL   >BEACON:hello", "My:", 1, false},
        HeaderCase{"KB6AAA>BEACON:N0CALL   *151427/3740.00N/12220.00W/000/000/x", "My:", 1, false},
        HeaderCase{"KB6AAA>BEACON:KB6ZZZ   :hello there", "Msg:KB6AAA>BEACON:KB6ZZZ", 1, false},
        // K-108: the one prompt before a frame is dropped.
        HeaderCase{"cmd:KB6AAA>BEACON:hello", "New: KB6AAA>BEACON:hello", 1, true},
        // K-108, D-112: and both of two, which the TNC line reader drops.
        HeaderCase{"cmd:cmd:KB6AAA>BEACON:hello", "New: KB6AAA>BEACON:hello", 1, true}));

INSTANTIATE_TEST_SUITE_P(Long, HeaderTest, ::testing::Values(HeaderCase{kLong.c_str(), "Long:KB6AAA", 0, false}));

TEST(Parser, AcceptedLineIsStoredWithItsText) {
  StationApp s(StationDir());
  s.Rx("KB6AAA>BEACON:hello");
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 hello");
  EXPECT_EQ(s.st.HeardCounts[1][1], 1);
  EXPECT_EQ(s.st.AllCount, 1);
  EXPECT_EQ(s.st.AllList[1].Trimmed(), "KB6AAA    151430 hello");
}

TEST(Parser, ShortLinesAndReducedDisplayLeaveRow25Alone) {
  StationApp s(StationDir());
  s.Rx("KB6AAA>ID:abc");  // 13 characters: shown
  EXPECT_EQ(s.Row(25), "New: KB6AAA>ID:abc");
  s.Rx("KB6AA>ID:abc");  // 12: not shown
  EXPECT_EQ(s.Row(25), "New: KB6AAA>ID:abc");
  s.st.Hooked = true;
  s.Rx("KB6BBB>BEACON:while hooked");
  EXPECT_EQ(s.Row(25), "New: KB6AAA>ID:abc");
  s.st.Hooked = false;
  s.st.FullDisplay = false;
  s.Rx("KB6CCC>BEACON:reduced map");
  EXPECT_EQ(s.Row(25), "New: KB6AAA>ID:abc");
  EXPECT_EQ(s.st.LatestCount, 4);
}

TEST(Parser, StatusLineShowsAtMost80CharactersAndNoLineEnds) {
  StationApp s(StationDir());
  s.Rx("KB6AAA>BEACON:" + std::string(20, 'a') + "\n" + std::string(60, 'b'));
  EXPECT_EQ(s.Row(25), Left("New: KB6AAA>BEACON:" + std::string(20, 'a') + " " + std::string(60, 'b'), 80));
  // The line feed did not scroll the new-beacon notice off row 24.
  EXPECT_TRUE(StartsWith(s.Row(24), "NewBcn:KB6AAA    151430 aaaa")) << s.Row(24);
}

TEST(Parser, TwoLinesInOneBurstAndALineInTwoPieces) {
  StationApp s(StationDir());
  s.Feed("KB6AAA>BEACON:one\r\nKB6BBB>BEACON:two\r\nKB6CCC>BEA");
  EXPECT_EQ(s.st.LatestCount, 2);
  s.Feed("CON:three\r\n");
  ASSERT_EQ(s.st.LatestCount, 3);
  EXPECT_EQ(s.st.LatestList[2].Trimmed(), "KB6BBB    151430 two");
  EXPECT_EQ(s.st.LatestList[3].Trimmed(), "KB6CCC    151430 three");
}

TEST(Parser, LineWithoutCarriageReturnIsTakenAfterOneSecond) {
  StationApp s(StationDir());
  const double before = s.pf.Clock();
  s.Feed("KB6AAA>BEACON:never ended");
  EXPECT_NEAR(s.pf.Clock() - before, 1.0, 0.02);
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 never ended");
}

// D-68
TEST(Parser, AtMost100LinesPerCall) {
  StationApp s(StationDir());
  std::string burst;
  for (int i = 0; i < 150; ++i) burst += "KB6AAA>BEACON:line " + std::to_string(i) + "\r\n";
  s.tnc->Inject(burst);
  HandleReceived(s.app);
  EXPECT_TRUE(s.app.received_cut_short);
  EXPECT_EQ(s.st.PacketsHeard, 100);
  HandleReceived(s.app);
  EXPECT_FALSE(s.app.received_cut_short);
  EXPECT_EQ(s.st.PacketsHeard, 150);
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 line 149");
}

TEST(Parser, QueryBringsTheOwnTransmissionsForward) {
  StationApp s(StationDir(), "seed 1\n");
  s.st.NextBeaconTime = s.st.NextPositTime = s.st.NextObjectTime = 99999;
  s.st.NextMessageTime = 12345;
  s.Rx("KB6AAA>ZOLT:?ZOLT?");
  // The first draw of the seeded source is 0.417022: 25 s on VHF.
  const float due = static_cast<float>(s.pf.Clock() + 25);
  EXPECT_EQ(s.st.NextBeaconTime, due);
  EXPECT_EQ(s.st.NextPositTime, due);
  EXPECT_EQ(s.st.NextObjectTime, due);
  EXPECT_EQ(s.st.NextMessageTime, 12345);
  // Entered, but the query is not its beacon text.
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 NEW");
  EXPECT_EQ(s.st.AllCount, 0);
}

TEST(Parser, QueryOnHfWaitsUpToFourMinutes) {
  StationApp s(StationDir(), "seed 1\n");
  s.st.HfFactor = 4;
  s.Rx("KB6AAA>ZOLT:?ZOLT?");
  EXPECT_EQ(s.st.NextBeaconTime, static_cast<float>(s.pf.Clock() + 100));  // 0.417022 x 240
}

TEST(Parser, PingIsHeardButNotStored) {
  StationApp s(StationDir());
  s.Rx("KB6AAA>BEACON:first text");
  s.Rx("KB6AAA>BEACON:Ping! 1 2 3");
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 first text");
  EXPECT_EQ(s.st.HeardCounts[1][1], 2);
  EXPECT_EQ(s.st.AllCount, 1);
}

// A new station's LATEST line as its first line leaves it: the line "NEW"
// for a line that gives it no text, its text otherwise, a text that is the
// end of the line "NEW" counting as the same text (no new beacon), whether
// the entry is the next free one or an overflowing list's oldest, reused.
TEST(Parser, ANewStationsFirstLineLeavesItsLineWrittenOnce) {
  struct Case {
    const char* line;
    const char* latest;
    int logged;  // lines added to the beacon log's list
  };
  const Case cases[] = {
      {"KB6AAA>BEACON:Ping! 1 2 3", "KB6AAA    151430 NEW", 0},
      {"KB6AAA>ZOLT:?ZOLT?", "KB6AAA    151430 NEW", 0},
      {"KB6AAA>BEACON:$GPXYZ,1,2,3", "KB6AAA    151430 NEW", 0},
      {"KB6AAA>BEACON:first text", "KB6AAA    151430 first text", 1},
      {"KB6AAA>ID:KB6AAA identification", "KB6AAA    151430 KB6AAA identification", 1},
      {"KB6AAA>BEACON:NEW", "KB6AAA    151430 NEW", 0},
      {"KB6AAA>BEACON:0 NEW", "KB6AAA    151430 0 NEW", 0},
      {"KB6AAA>BEACON:1 NEW", "KB6AAA    151430 1 NEW", 1},
      {"KB6AAA>ZOLT:@151430/3745.00N/12225.00W/comment", "KB6AAA    151430 @151430/comment", 1},
      {"KB6AAA>ZOLT:!3745.00N/12225.00W/fixed", "KB6AAA    151430 fixed", 1},
      {"KB6AAA>ZOLT:@151430 no position", "KB6AAA    151430 @151430 no position", 1},
  };
  for (const bool full : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (full ? " (list full)" : ""));
      StationApp s(StationDir());
      if (full) {
        for (int i = 1; i <= LatestMax; ++i) s.Rx("W" + std::to_string(i) + "ZZ>BEACON:text of " + std::to_string(i));
        ASSERT_EQ(s.st.LatestCount, LatestMax);
      }
      const int before = s.st.AllCount;
      s.Rx(c.line);
      EXPECT_EQ(s.st.LatestList[s.st.LatestCount].Trimmed(), c.latest);
      EXPECT_EQ(s.st.CurrentLatest, s.st.LatestCount);
      EXPECT_EQ(s.st.AllCount - before, c.logged);
      EXPECT_FALSE(s.st.LatestTextToCome);
      // The station is found again under its own line, and a second line of
      // the same text is no new beacon.
      s.Rx(c.line);
      EXPECT_EQ(s.st.LatestList[s.st.LatestCount].Trimmed(), c.latest);
      EXPECT_EQ(s.st.AllCount - before, c.logged);
    }
  }
}

TEST(Parser, ConnectReportOpensTerminalModeWithTheNotice) {
  StationApp s(StationDir());
  const double before = s.pf.Clock();
  s.Rx("*** CONNECTED to KB6AAA");
  // The notice goes to StatusText and the terminal mode runs in full: echo
  // on, "K" for the notice, then, with no key for 180 seconds, the mode
  // ends by itself (StatusText holds the Escape it made up) and puts the TNC
  // back: Ctrl-C, echo off, disconnect, converse; the help page follows.
  // The silent TNC never prompts, so each Ctrl-C is followed by a carriage
  // return 3 s later. No beacon has gone since the reset, so the beacon is
  // due: its visit (the own call, a disconnect) is made in the way out's
  // stay, before its CONV.
  std::vector<std::string> sent;
  for (const std::string& line : s.FileLines("tx.log")) sent.push_back(line.size() > 12 ? line.substr(12) : line);
  const std::vector<std::string> expected = {"\\x03",       "\\r",  "Echo ON\\r",       "K\\r", "\\x03",  "\\r",
                                             "Echo OFF\\r", "D\\r", "MYCALL N0CALL\\r", "D\\r", "CONV\\r"};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(s.st.StatusText, "\x1b");
  EXPECT_EQ(s.st.CurrentScreen, "HELP");
  // The way in: 3 s for a prompt after Ctrl-C, 3 s more after the carriage
  // return, then the silent stay's shortest gap (0.05 s) after echo on, and
  // 0.2 s before "K": 6.25 s. 180 s idle. The way out: 6 s again for the
  // Ctrl-C, 0.1 s + 0.05 s for echo off, 0.1 s + 0.05 s for the disconnect,
  // 0.05 s each for the visit's two commands, 0.05 s on each side of CONV:
  // 6.5 s. 192.75 s in all.
  EXPECT_NEAR(s.pf.Clock() - before, 192.75, 0.011);
  s.st.StatusText = "unchanged";
  s.RxAll({"*** CONNECTED to KB6AAA", "KB6BBB>BEACON:after it"});
  EXPECT_EQ(s.st.StatusText, "unchanged");  // only the last line of a burst counts
}

// D-71
TEST(Parser, HourCountHoldsAtItsTop) {
  StationApp s(StationDir());
  s.Rx("KB6AAA>BEACON:hello");
  s.st.HeardCounts[1][1] = 32766;
  s.RxAll({"KB6AAA>BEACON:hello", "KB6AAA>BEACON:hello", "KB6AAA>BEACON:hello"});
  EXPECT_EQ(s.st.HeardCounts[1][1], 32767);
}

TEST(Parser, BinaryBytesStayWithinTheirLine) {
  StationApp s(StationDir());
  std::string junk;
  for (int b = 1; b < 256; ++b)
    if (b != '\r') junk += static_cast<char>(b);
  s.Feed(junk + "\r\n" + "KB6AAA>BEACON:\x01\x02\xff\x80 text\r\n");
  EXPECT_EQ(s.st.LatestCount, 1);
  EXPECT_EQ(s.st.LatestList[1].Trimmed(), "KB6AAA    151430 \x01\x02\xff\x80 text");
}

}  // namespace
}  // namespace zolt
