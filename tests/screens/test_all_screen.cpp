// The ALL screen with its pause every 18 entries (a key, or 20 seconds from
// the pause timer), its hooked and one-station variants, and the when-heard
// table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screens/all.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

// AllList entries 1..count; every tenth (3, 13, 23 ...) is KB6HOK's.
void FillAll(State& st, int count) {
  for (int i = 1; i <= count; ++i)
    st.AllList[i] =
        (i % 10 == 3 ? std::string("KB6HOK    ") : "KB6S" + TwoDigits(i) + "    ") + "151430 entry " + NumBare(i);
  st.AllCount = count;
}

// Seconds the ALL screen spent in its pauses.
double TimedAllScreen(StationApp& s) {
  const double start = s.pf.Monotonic();
  ShowAllScreen(s.app);
  return s.pf.Monotonic() - start;
}

TEST(AllScreen, EmptyListShowsTheHeaderOnly) {
  StationApp s(StationDir());
  EXPECT_DOUBLE_EQ(TimedAllScreen(s), 0);
  EXPECT_EQ(s.Row(2), Spaces(4) + "   ALL BEACONS ACCUMULATED SO FAR, SHOWN AT TIME OF FIRST RECEIPT");
  EXPECT_EQ(s.Row(3), "");
  EXPECT_EQ(s.Row(5), "UNIT      RECVED BEACON TEXT");
  EXPECT_EQ(s.Row(6), "--------  ------ -----------------------------------------------------------");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.st.CurrentScreen, "ALL");
  EXPECT_EQ(s.pf.screen().PixelAt(639, 4 + 3 * 14), 12);
}

TEST(AllScreen, AllPacketsModeSaysTheLogIsNotUpdated) {
  StationApp s(StationDir());
  s.st.BeaconsOnly = false;
  ShowAllScreen(s.app);
  EXPECT_EQ(Cols(s.Row(3), 18, 56), "While ALLPKTS is on, LOG is not updated");
}

TEST(AllScreen, FortyEntriesPauseTwiceForTwentySecondsEach) {
  StationApp s(StationDir());
  FillAll(s.st, 40);
  EXPECT_NEAR(TimedAllScreen(s), 40, 0.1);
}

TEST(AllScreen, AKeyEndsThePauseAndIsDiscarded) {
  StationApp s(StationDir(), "", "key Space\nkey \"x\"\n");
  FillAll(s.st, 40);
  EXPECT_DOUBLE_EQ(TimedAllScreen(s), 0);
  EXPECT_EQ(s.pf.ReadKey(), "");
  // The listing goes on after the blanks on row 25 and scrolls; the last
  // entry ends on row 24 (where the controls line is drawn again) and the
  // one before it on row 23.
  EXPECT_EQ(s.Row(23), "KB6S39    151430 entry 39");
}

TEST(AllScreen, PauseTimerIsNotSetAgainByAKey) {
  // A key 5 s into the first pause; the second pause then ends by itself 20 s
  // after the screen opened, not 20 s after the key.
  StationApp s(StationDir(), "", "wait 5\nkey Space\n");
  FillAll(s.st, 40);
  EXPECT_NEAR(TimedAllScreen(s), 20, 0.1);
}

// D-97
TEST(AllScreen, PauseEndsAcrossMidnight) {
  StationApp s(StationDir(), "clock 2026-06-15 23:59:55\n");
  FillAll(s.st, 18);
  EXPECT_NEAR(TimedAllScreen(s), 20, 0.1);
  EXPECT_LT(s.pf.Clock(), 20);
}

TEST(AllScreen, HookedStationShowsOnlyItsLinesButPausesAsAlways) {
  StationApp s(StationDir());
  FillAll(s.st, 40);
  s.st.PositList[1] = "KB6HOK    151430 @151430/1234.56N/12345.67W/hooked";
  s.st.PositCount = 1;
  s.st.CurrentPosit = 1;
  s.st.Hooked = true;
  EXPECT_NEAR(TimedAllScreen(s), 40, 0.1);
  int shown = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = s.Row(row);
    shown += Find(text, "entry ") > 0;
    EXPECT_EQ(Find(text, "KB6S"), 0) << text;
  }
  EXPECT_EQ(shown, 4);  // entries 3, 13, 23 and 33
}

TEST(AllScreen, OneLatestStationListsItsLinesWithoutPause) {
  StationApp s(StationDir());
  FillAll(s.st, 40);
  s.st.LatestList[1] = "KB6HOK    151430 the beacon";
  s.st.LatestCount = 1;
  s.st.CurrentLatest = 1;
  const double start = s.pf.Monotonic();
  ShowAllForLatest(s.app);
  EXPECT_DOUBLE_EQ(s.pf.Monotonic() - start, 0);
  EXPECT_EQ(Cols(s.Row(2), 20, 36), "  FROM  KB6HOK   ");
  EXPECT_EQ(s.Row(7), "KB6HOK    151430 entry 3");
  EXPECT_EQ(s.Row(10), "KB6HOK    151430 entry 33");
  EXPECT_EQ(s.Row(11), "");
  EXPECT_EQ(s.app.scr.CursorRow(), 12);  // one empty line after the listing
}

TEST(WhenHeard, CountsPerStationNewestHourFirst) {
  StationApp s(StationDir());
  State& st = s.st;
  st.LatestList[1] = "KB6AAA    151430 a";
  st.LatestList[2] = "KB6BBB    151430 b";
  st.LatestCount = 2;
  st.HourColumn = 3;
  const int hours[] = {0, 9, 13, 14};
  for (int h = 1; h <= 3; ++h) st.HeardCounts[h][0] = static_cast<int16_t>(hours[h]);
  st.HeardCounts[1][1] = 1;
  st.HeardCounts[3][1] = 5;
  st.HeardCounts[2][2] = 123;
  ShowWhenHeard(s.app);
  EXPECT_EQ(s.Row(2), Spaces(4) + " BEACONS - WHEN HEARD.   NUMBER RECEIVED PER HOUR FOR LAST 24 HOURS");
  EXPECT_EQ(s.Row(5), "Time(Hrs) 14 13  9");
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.Row(7), "KB6AAA     5  .  1");
  EXPECT_EQ(s.Row(8), "KB6BBB     . 23  .");  // 123 shows its last two digits
  EXPECT_EQ(s.app.scr.CursorRow(), 10);
  EXPECT_EQ(st.CurrentScreen, "HISTO");
  EXPECT_EQ(s.pf.screen().PixelAt(639, 46), 4);
}

struct ColumnsCase {
  int hour_column;
  int shown;  // slots shown, newest first
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << "HourColumn " << c.hour_column; }

class WhenHeardColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(WhenHeardColumns, AtMost23SlotsFromTheNewest) {
  StationApp s(StationDir());
  s.st.LatestList[1] = "KB6AAA    151430 a";
  s.st.LatestCount = 1;
  s.st.HourColumn = GetParam().hour_column;
  for (int h = 1; h <= HourSlots; ++h) {
    s.st.HeardCounts[h][0] = static_cast<int16_t>(h % 24);
    s.st.HeardCounts[h][1] = static_cast<int16_t>(h);
  }
  ShowWhenHeard(s.app);
  std::string hours = "Time(Hrs) ", counts = "KB6AAA    ";
  for (int k = 0; k < GetParam().shown; ++k) {
    const int h = GetParam().hour_column - k;
    hours += Right(NumText(h % 24), 2) + " ";
    counts += Right(NumText(h), 2) + " ";
  }
  EXPECT_EQ(s.Row(5), RTrim(hours));
  EXPECT_EQ(s.Row(7), RTrim(counts));
  EXPECT_LE(Length(s.Row(7)), 79);
}

INSTANTIATE_TEST_SUITE_P(Slots, WhenHeardColumns,
                         ::testing::Values(ColumnsCase{0, 0}, ColumnsCase{1, 1}, ColumnsCase{10, 10},
                                           ColumnsCase{23, 23}));

}  // namespace
}  // namespace zolt
