// List upkeep: where heard stations move, what full lists drop, how beacon
// texts are stored and logged, and the hourly roll of the heard counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "files/backup.h"
#include "map/hook.h"
#include "stations/lists.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

std::string Call(int n) { return "KB6S" + TwoDigits(n); }

class ListsTest : public ::testing::Test {
 protected:
  ListsTest() : s(StationDir()) {}

  // Stations 1..n in order, station k with the count 100 + k in the hour
  // column, so that every entry's counts name their station.
  void Stations(int n) {
    for (int k = 1; k <= n; ++k) s.Rx(Call(k) + ">BEACON:text of " + TwoDigits(k));
    for (int k = 1; k <= n; ++k) st.HeardCounts[1][k] = static_cast<int16_t>(100 + k);
  }
  std::string CallAt(int i) const { return RTrim(st.LatestList[i].Cols(1, 9)); }

  StationApp s;
  State& st = s.st;
};

TEST_F(ListsTest, HeardStationMovesToTheEndUnlessAmongTheLast16) {
  Stations(20);
  s.Rx(Call(3) + ">BEACON:text of 03");
  EXPECT_EQ(st.CurrentLatest, 20);
  EXPECT_EQ(CallAt(20), Call(3));
  EXPECT_EQ(st.HeardCounts[1][20], 104);  // its counts went with it, and this frame counted
  for (int i = 3; i <= 19; ++i) {
    EXPECT_EQ(CallAt(i), Call(i + 1));
    EXPECT_EQ(st.HeardCounts[1][i], 100 + i + 1);
  }
  // 20 - 16 = 4: entry 5 is among the last 16 and stays.
  s.Rx(Call(6) + ">BEACON:text of 06");
  EXPECT_EQ(st.CurrentLatest, 5);
  EXPECT_EQ(CallAt(5), Call(6));
  EXPECT_EQ(st.HeardCounts[1][5], 107);
}

// K-63
TEST_F(ListsTest, EightyFirstStationDropsTheOldest) {
  Stations(80);
  s.Rx("KB6NEW>BEACON:newcomer");
  EXPECT_EQ(st.LatestCount, 80);
  EXPECT_EQ(CallAt(1), Call(2));
  EXPECT_EQ(CallAt(79), Call(80));
  EXPECT_EQ(CallAt(80), "KB6NEW");
  for (int i = 1; i <= 79; ++i) EXPECT_EQ(st.HeardCounts[1][i], 100 + i + 1) << i;
  // The row's counts are not cleared: the newcomer starts from what row 80 held.
  EXPECT_EQ(st.HeardCounts[1][80], 181);
}

TEST_F(ListsTest, FiftyFirstPositionDropsTheOldestAndMarksStayOnTheirRows) {
  for (int k = 1; k <= 50; ++k) s.Rx("KB6P" + TwoDigits(k) + ">BEACON:!1234.56N/12345.67W/x");
  st.PositMarks[1] = -1;
  st.PositMarks[30] = -1;
  s.Rx("LEAD1>BEACON:!1234.56N/12345.67W/leader");
  EXPECT_EQ(st.PositCount, 50);
  EXPECT_EQ(st.PositList[1].Cols(1, 6), "KB6P02");
  EXPECT_EQ(st.PositList[49].Cols(1, 6), "KB6P50");
  EXPECT_EQ(st.PositList[50].Cols(1, 5), "LEAD1");
  EXPECT_EQ(st.PositMarks[1], -1);
  EXPECT_EQ(st.PositMarks[30], -1);
  EXPECT_EQ(st.PositMarks[50], -1);  // a leader is marked when created
  EXPECT_EQ(st.PositMarks[29], 0);
}

TEST_F(ListsTest, LeadersAndPacksAreMarkedWhateverTheirCase) {
  s.RxAll({"lead2>BEACON:!1234.56N/12345.67W/a", "Pack9>BEACON:!1234.56N/12345.67W/b",
           "LEAF1>BEACON:!1234.56N/12345.67W/c"});
  EXPECT_EQ(st.PositMarks[1], -1);
  EXPECT_EQ(st.PositMarks[2], -1);
  EXPECT_EQ(st.PositMarks[3], 0);
}

TEST_F(ListsTest, SameBeaconAgainRefreshesTheTimeOnly) {
  s.Rx("KB6AAA>BEACON:steady text");
  s.Advance(60);
  s.Rx("KB6AAA>BEACON:steady text");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151431 steady text");
  EXPECT_EQ(st.AllCount, 1);
  EXPECT_EQ(s.FileLines("sound.log").size(), 1u);  // one tone, for the first
  s.Rx("KB6AAA>BEACON:changed text");
  EXPECT_EQ(st.AllCount, 2);
  EXPECT_EQ(st.AllList[2].Trimmed(), "KB6AAA    151431 changed text");
  const auto sounds = s.FileLines("sound.log");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1].substr(12), "tone 1200 3");
}

// K-64
TEST_F(ListsTest, IdentificationFramesNeverReplaceABeacon) {
  s.Rx("KB6AAA>BEACON:the beacon");
  s.Advance(60);
  s.Rx("KB6AAA>ID:KB6AAA/R");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 the beacon");
  EXPECT_EQ(st.AllCount, 1);
  s.Rx("KB6AAA>ID:the beacon");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151431 the beacon");
  // A new station's first identification is its text.
  s.Rx("KB6BBB>ID:KB6BBB/R");
  EXPECT_EQ(st.LatestList[2].Trimmed(), "KB6BBB    151431 KB6BBB/R");
}

TEST_F(ListsTest, AllPacketsModeUpdatesButDoesNotLog) {
  st.BeaconsOnly = false;
  s.RxAll({"KB6AAA>OTHER:first", "KB6AAA>OTHER:second"});
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 second");
  EXPECT_EQ(st.AllCount, 0);
}

TEST_F(ListsTest, TwentyFourthHourColumnDropsTheOldest) {
  Stations(3);
  // Columns 1-23 in use, hours 0-22, station k heard h times in hour h.
  st.HourColumn = 23;
  for (int h = 1; h <= 23; ++h) {
    st.HeardCounts[h][0] = static_cast<int16_t>(h - 1);
    for (int k = 1; k <= 3; ++k) st.HeardCounts[h][k] = static_cast<int16_t>(10 * k + h);
  }
  st.HourNumber = 23;
  HourlyStep(s.app);
  EXPECT_EQ(st.HourColumn, 23);
  for (int h = 1; h <= 22; ++h) {
    EXPECT_EQ(st.HeardCounts[h][0], h);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(st.HeardCounts[h][k], 10 * k + h + 1);
  }
  EXPECT_EQ(st.HeardCounts[23][0], 23);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(st.HeardCounts[23][k], 0);
}

TEST_F(ListsTest, HourlyStepOpensColumnsUpTo23) {
  for (int step = 1; step <= 30; ++step) {
    st.HourNumber = step % 24;
    HourlyStep(s.app);
    EXPECT_EQ(st.HourColumn, std::min(step + 1, 23));  // start-up opened column 1
    EXPECT_EQ(st.HeardCounts[st.HourColumn][0], step % 24);
  }
}

// D-70
TEST_F(ListsTest, OwnEntryNeverMoves) {
  Stations(20);
  const Record128 own = st.LatestList[0];
  const Record80 own_posit = st.PositList[0];
  for (int k = 1; k <= 20; ++k) s.Rx(Call(k) + ">BEACON:!1234.56N/12345.67W/x");
  st.CurrentPosit = 0;
  LatestOfPosit(s.app);
  EXPECT_EQ(st.CurrentLatest, 0);
  st.CurrentLatest = 0;
  PositOfLatest(s.app);
  EXPECT_EQ(st.CurrentPosit, 0);
  EXPECT_EQ(st.LatestList[0], own);
  EXPECT_EQ(st.PositList[0], own_posit);
}

TEST_F(ListsTest, CallsAlikeInTheirFirstColumnsAreDifferentStations) {
  // Each differs from another only in its length, its SSID or its ninth
  // column; a station heard again is found as itself.
  const std::vector<std::string> calls = {"W6AB", "W6ABC", "W6AB-1", "W6AB-10", "W6ABCD-1", "W6ABCD-15", "W6ABCD-16"};
  for (const std::string& call : calls) s.Rx(call + ">BEACON:first from " + call);
  ASSERT_EQ(st.LatestCount, static_cast<int>(calls.size()));
  for (size_t k = 0; k < calls.size(); ++k) {
    s.Rx(calls[k] + ">BEACON:again from " + calls[k]);
    EXPECT_EQ(st.LatestCount, static_cast<int>(calls.size())) << calls[k];
    EXPECT_EQ(st.CurrentLatest, static_cast<int>(k) + 1) << calls[k];  // all among the last 16: none moves
    EXPECT_EQ(RTrim(st.LatestList[st.CurrentLatest].From(18)), "again from " + calls[k]);
  }
}

TEST_F(ListsTest, StationsAreFoundWhereTheyStandAfterTheOperatorDeletesAndClears) {
  Stations(80);
  for (int k = 1; k <= 30; ++k) s.Rx(Call(k) + ">BEACON:!1234.56N/12345.67W/x");
  ASSERT_EQ(st.PositCount, 30);
  auto latest_of = [this](const std::string& call) {
    for (int i = 1; i <= st.LatestCount; ++i)
      if (CallAt(i) == call) return i;
    return -1;
  };
  auto posit_of = [this](const std::string& call) {
    for (int i = 1; i <= st.PositCount; ++i)
      if (RTrim(st.PositList[i].Cols(1, 9)) == call) return i;
    return -1;
  };
  const int gone = latest_of(Call(10));
  ASSERT_GT(gone, 0);
  DeleteLatest(s.app, gone);
  ASSERT_EQ(st.LatestCount, 79);
  // The station after it moved up into its place and is found there.
  const std::string after = CallAt(gone);
  s.Rx(after + ">BEACON:heard");
  EXPECT_EQ(st.LatestCount, 79);
  EXPECT_EQ(CallAt(st.CurrentLatest), after);
  s.Rx(Call(10) + ">BEACON:back again");
  EXPECT_EQ(st.LatestCount, 80);
  EXPECT_EQ(CallAt(80), Call(10));
  EXPECT_EQ(RTrim(st.LatestList[80].From(18)), "back again");
  DeletePosit(s.app, posit_of(Call(3)));
  ASSERT_EQ(st.PositCount, 29);
  const std::string posit_after = RTrim(st.PositList[29].Cols(1, 9));
  s.Rx(posit_after + ">BEACON:!1234.56N/12345.67W/y");
  EXPECT_EQ(st.PositCount, 29);
  EXPECT_EQ(posit_of(posit_after), st.CurrentPosit);
  s.Rx(Call(3) + ">BEACON:!1234.56N/12345.67W/z");
  EXPECT_EQ(st.PositCount, 30);
  EXPECT_EQ(RTrim(st.PositList[30].Cols(1, 9)), Call(3));
  // Cleared lists keep the old records beyond their counts: none is found.
  ClearLists(s.app);
  s.Rx(Call(50) + ">BEACON:!1234.56N/12345.67W/after");
  EXPECT_EQ(st.LatestCount, 1);
  EXPECT_EQ(CallAt(1), Call(50));
  EXPECT_EQ(st.PositCount, 1);
  EXPECT_EQ(RTrim(st.PositList[1].Cols(1, 9)), Call(50));
  s.Rx(Call(50) + ">BEACON:again");
  EXPECT_EQ(st.LatestCount, 1);
  EXPECT_EQ(st.CurrentLatest, 1);
}

// K-67: the row a deletion vacates keeps its hour counts, and the next
// station added there starts from them.
TEST_F(ListsTest, ADeletedEntrysVacatedRowKeepsItsCountsForTheNextStation) {
  Stations(5);
  ASSERT_EQ(st.HourColumn, 1);
  DeleteLatest(s.app, 2);
  ASSERT_EQ(st.LatestCount, 4);
  // The entries after it move up with their counts.
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(CallAt(i), Call(i + 1)) << i;
    EXPECT_EQ(st.HeardCounts[1][i], 100 + i + 1) << i;
  }
  // Row 5 is outside the count now but still holds station 5's count...
  EXPECT_EQ(st.HeardCounts[1][5], 105);
  // ...which the newcomer placed there inherits, its own frame counted on top.
  s.Rx("KB6NEW>BEACON:newcomer");
  ASSERT_EQ(st.LatestCount, 5);
  EXPECT_EQ(CallAt(5), "KB6NEW");
  EXPECT_EQ(st.HeardCounts[1][5], 106);
}

TEST_F(ListsTest, LookupsBetweenTheLists) {
  Stations(3);
  s.Rx(Call(2) + ">BEACON:!1234.56N/12345.67W/x");
  st.CurrentPosit = 1;
  LatestOfPosit(s.app);
  EXPECT_EQ(st.CurrentLatest, 2);
  st.CurrentLatest = 3;
  PositOfLatest(s.app);
  EXPECT_EQ(st.CurrentPosit, -1);
  st.CurrentPosit = 7;  // past the end: no entry, no read outside the list
  LatestOfPosit(s.app);
  EXPECT_EQ(st.CurrentLatest, -1);
}

TEST_F(ListsTest, NewBeaconOnTheLatestScreenGoesToItsRow) {
  Stations(3);
  st.CurrentScreen = "LATEST";
  st.LatestPage = 0;
  s.Rx(Call(2) + ">BEACON:changed");
  EXPECT_EQ(s.Row(8), "KB6S02    151430 changed");
  // An entry off the page is shown on row 24.
  st.LatestPage = 10;
  s.Rx(Call(3) + ">BEACON:off the page");
  EXPECT_EQ(s.Row(24), "KB6S03    151430 off the page");
  // Not over the message lines at the bottom.
  st.LatestPage = 0;
  st.MessagesShown = true;
  st.InMessageCount = 18;
  s.Rx(Call(1) + ">BEACON:hidden");
  EXPECT_EQ(s.Row(7), "");
  st.InMessageCount = 2;
  s.Rx(Call(1) + ">BEACON:shown");
  EXPECT_EQ(s.Row(7), "KB6S01    151430 shown");
}

// A new beacon drawn over the last one prints only the cells that differ;
// whatever came between (graphics over the row, text printed on it, another
// colour, a scroll) and whatever the texts are, the page ends as if each
// beacon had been drawn whole.
TEST_F(ListsTest, ANewBeaconOverTheLastEndsAsIfDrawnWhole) {
  StationApp whole(StationDir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-whole"));
  ASSERT_TRUE(s.ok && whole.ok);
  const struct {
    const char* line;
    void (*between)(Screen&);
  } steps[] = {
      {"KB6AAA>BEACON:first text", nullptr},
      {"KB6BBB>BEACON:first text", nullptr},  // only the call differs
      {"KB6BBB>BEACON:a much longer text that runs to the end of the row and past it", nullptr},
      {"W6C>BEACON:short", nullptr},                   // shorter: the rest stays
      {"KB6DDD-9>BEACON:line\nfeed inside", nullptr},  // a line end shown as a blank
      {"KB6DDD-1>BEACON:line feed inside", nullptr},
      {"KB6EEE>BEACON:after a circle", [](Screen& scr) { scr.Circle(300, 23 * 14, 20, 12); }},
      {"KB6FFF>BEACON:after a circle", nullptr},
      {"KB6GGG>BEACON:after text", [](Screen& scr) { scr.PrintAt(24, 30, "over it"); }},
      {"KB6HHH>BEACON:after text", nullptr},
      {"KB6III>BEACON:in yellow", [](Screen& scr) { scr.SetTextColour(14, 0); }},
      {"KB6JJJ>BEACON:in yellow", nullptr},
      {"KB6KKK>BEACON:after a scroll", [](Screen& scr) { scr.PrintAt(25, 1, "scrolled\n"); }},
      {"KB6LLL>BEACON:after a scroll", nullptr},
      {"KB6MMM>BEACON:a line above", [](Screen& scr) { scr.Line(0, 22 * 14, 639, 22 * 14, 9); }},
      {"KB6NNN>BEACON:a line above", nullptr},
  };
  for (const auto& step : steps) {
    for (StationApp* rig : {&s, &whole}) {
      if (step.between) step.between(rig->app.scr);
    }
    whole.app.new_beacon_row = RowPrinter();  // drawn whole every time
    s.Rx(step.line);
    whole.Rx(step.line);
    ASSERT_EQ(s.Row(24), whole.Row(24)) << step.line;
    EXPECT_TRUE(s.app.scr.Pixels() == whole.app.scr.Pixels()) << step.line;
    EXPECT_EQ(s.app.scr.CursorRow(), whole.app.scr.CursorRow()) << step.line;
    EXPECT_EQ(s.app.scr.CursorCol(), whole.app.scr.CursorCol()) << step.line;
  }
  EXPECT_NE(s.Row(24).find("KB6NNN"), std::string::npos);
}

TEST_F(ListsTest, NewBeaconElsewhereIsBoxedOnRow24) {
  s.Rx("KB6AAA>BEACON:fresh text");
  EXPECT_EQ(s.Row(24), "NewBcn:KB6AAA    151430 fresh text");
  EXPECT_EQ(s.pf.screen().PixelAt(0, 23 * 14), 10);
  EXPECT_EQ(s.pf.screen().PixelAt(639, 24 * 14 - 1), 10);
  // A repeat does not announce itself.
  s.app.scr.Locate(24, 1);
  s.app.scr.Print(Spaces(80));
  s.Rx("KB6AAA>BEACON:fresh text");
  EXPECT_EQ(s.Row(24), "");
}

}  // namespace
}  // namespace zolt
