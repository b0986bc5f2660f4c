// The LATEST and POSITS screens: their rows, the page clamp and indicator,
// the row marker, and the re-ordering of LATEST with its hour counts.
#include <gtest/gtest.h>

#include <string>

#include "screens/list_pages.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

std::string Call(int n) { return "KB6S" + TwoDigits(n); }

class ListScreenTest : public ::testing::Test {
 protected:
  ListScreenTest() : s(StationDir()) {}

  void Latest(int count) {
    for (int i = 1; i <= count; ++i)
      st.LatestList[i] = Pad(Call(i), 10) + "1514" + TwoDigits(i) + " text " + NumBare(i);
    st.LatestCount = count;
  }
  // The entry on a row of the LATEST screen, by its call ("KB6S07" -> 7,
  // the own line -> 0), or -1 for a row without an entry.
  int EntryOnRow(int row) const {
    const std::string text = s.Row(row);
    if (StartsWith(text, "N0CALL")) return 0;
    if (!StartsWith(text, "KB6S")) return -1;
    return static_cast<int>(Val(Mid(text, 5, 2)));
  }
  void ExpectPage(int first, int last, const std::string& indicator) {
    EXPECT_EQ(st.LatestPage, first);
    for (int row = 6; row <= 22; ++row) EXPECT_EQ(EntryOnRow(row), first + row - 6) << "row " << row;
    EXPECT_EQ(EntryOnRow(22), last);
    EXPECT_EQ(EntryOnRow(23), -1);
    EXPECT_EQ(From(s.Row(5), 69), indicator);  // printed over the dash row
  }

  StationApp s;
  State& st = s.st;
};

TEST_F(ListScreenTest, LatestHeaderBandAndMarker) {
  st.LastKey = "L";
  st.MessagesShown = true;
  ShowLatest(s.app);
  EXPECT_EQ(s.Row(2), Spaces(4) + " LATEST BCNS time of latest receipt " + Spaces(13) + " Hook with cursr & Enter");
  EXPECT_EQ(s.Row(4), "UNIT      RECVED BEACON TEXT                (Use F key to see full length lines)");
  EXPECT_EQ(s.Row(5), "--------  ------ ---------------------------------------------------------------");
  EXPECT_EQ(s.Row(6), "N0CALL    151430 @151430/ZOLT 1.14 on line.");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(st.CurrentScreen, "LATEST");
  EXPECT_FALSE(st.MessagesShown);
  const Screen& scr = s.pf.screen();
  EXPECT_EQ(scr.PixelAt(600, 5), 2);  // the green band, where no text stands
  EXPECT_EQ(scr.PixelAt(600, 31), 2);
  EXPECT_EQ(scr.PixelAt(600, 33), 0);
  EXPECT_EQ(scr.PixelAt(79, 62), 14);  // the marker's circle, radius 4 around (75, 62)
  st.ListCursorY += 14;
  DrawListMarker(s.app);
  EXPECT_EQ(scr.PixelAt(79, 62), 0);
  EXPECT_EQ(scr.PixelAt(79, 76), 14);
}

// K-91: "Pg 1 of 2" on the last page of 17.
TEST_F(ListScreenTest, PageIndicatorOnlyWhenLongerThanAPage) {
  Latest(16);
  st.LastKey = "L";
  st.LatestPage = 0;
  ShowLatest(s.app);
  ExpectPage(0, 16, "------------");
  Latest(17);
  ShowLatest(s.app);
  EXPECT_EQ(From(s.Row(5), 69), "Pg 1 of 2 --");
  // The last page of 17 starts at entry 1 and still counts as page 1.
  st.LatestPage = 17 - 16;
  ShowLatest(s.app);
  EXPECT_EQ(EntryOnRow(6), 1);
  EXPECT_EQ(From(s.Row(5), 69), "Pg 1 of 2 --");
}

TEST_F(ListScreenTest, FortyStationsPageByEighteen) {
  Latest(40);
  st.LastKey = "L";
  st.LatestPage = 40 - 16;
  ShowLatest(s.app);
  ExpectPage(24, 40, "Pg 3 of 3 --");
  st.LatestPage -= 18;
  ShowLatest(s.app);
  ExpectPage(6, 22, "Pg 2 of 3 --");
  st.LatestPage -= 18;
  ShowLatest(s.app);
  ExpectPage(0, 16, "Pg 1 of 3 --");
  st.LatestPage += 18;
  ShowLatest(s.app);
  ExpectPage(18, 34, "Pg 3 of 3 --");  // entry 17 is passed over
  st.LatestPage += 18;
  ShowLatest(s.app);
  ExpectPage(24, 40, "Pg 3 of 3 --");  // clamped: the last page ends on the last entry
}

TEST_F(ListScreenTest, FullLinesRunOnAndShortLinesAreCut) {
  Latest(2);
  st.LatestList[1] = Pad(Call(1), 10) + "151401 " + std::string(100, 'x') + "END";
  st.LastKey = "L";
  ShowLatest(s.app);
  EXPECT_EQ(s.Row(7), Pad(Call(1), 10) + "151401 " + std::string(63, 'x'));
  EXPECT_TRUE(StartsWith(s.Row(8), "KB6S02"));
  st.LastKey = "F";
  ShowLatest(s.app);
  EXPECT_EQ(s.Row(7), Pad(Call(1), 10) + "151401 " + std::string(63, 'x'));
  EXPECT_EQ(s.Row(8), std::string(37, 'x') + "END");
  EXPECT_TRUE(StartsWith(s.Row(9), "KB6S02"));
}

TEST_F(ListScreenTest, PositsShowMarksInColumnTenAndTheLegend) {
  st.PositList[1] = "KB6AAA    151430 !******/1234.56N/12345.67W/fixed";
  st.PositList[2] = "KB6BBB    151430 *151429/1234.56N/12345.67W/000/000/object";
  st.PositCount = 2;
  st.PositMarks[2] = -1;
  st.WorkText = "#";
  ShowPosits(s.app);
  EXPECT_EQ(s.Row(2), Spaces(4) + " POSITS at time of first receipt " + Spaces(16) + " Hook with cursr & Enter");
  EXPECT_EQ(s.Row(4), "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments");
  EXPECT_EQ(s.Row(5), "--------- ------ ------- -------- --------- --- --- ---------------------------");
  EXPECT_EQ(s.Row(6), "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit");
  EXPECT_EQ(s.Row(7), "KB6AAA    151430 !******/1234.56N/12345.67W/fixed");
  EXPECT_EQ(s.Row(8), "KB6BBB   #151430 *151429/1234.56N/12345.67W/000/000/object");
  EXPECT_EQ(s.Row(23), " (!) fixed site,   (@) on-air posits,   (#) marked for special display using #");
  EXPECT_EQ(s.Row(24), " (*) reported objects (purple),    (+) marked for Xmting if UPLINK on (yellow)");
  EXPECT_EQ(s.pf.screen().PixelAt(0, 22 * 14), 14);
  EXPECT_EQ(s.pf.screen().PixelAt(639, 24 * 14 - 1), 14);
  EXPECT_EQ(s.pf.screen().PixelAt(600, 5), 3);
  EXPECT_EQ(st.CurrentScreen, "POSITS");
  EXPECT_EQ(st.WorkText, "");
  EXPECT_EQ(From(s.Row(5), 69), "-----------");
}

TEST_F(ListScreenTest, PositsPageClampAndIndicator) {
  for (int i = 1; i <= 30; ++i) st.PositList[i] = Pad(Call(i), 10) + "151430 @******/0000.00N/00000.00W/000/000";
  st.PositCount = 30;
  st.PositPage = 25;
  ShowPosits(s.app);
  EXPECT_EQ(st.PositPage, 14);
  EXPECT_TRUE(StartsWith(s.Row(6), "KB6S14")) << s.Row(6);
  EXPECT_TRUE(StartsWith(s.Row(22), "KB6S30")) << s.Row(22);
  EXPECT_EQ(From(s.Row(5), 69), "Pg 2 of 2 -");  // over the end of the dash row
}

// K-93: the exchange sort and its order of equal stamps.
TEST_F(ListScreenTest, OrderLatestPutsTheOldestFirstWithTheirCounts) {
  // Times as text: day 01 sorts before day 31 of the month before.
  const char* stamps[] = {"151430", "011200", "311200", "151430", "100900"};
  for (int i = 1; i <= 5; ++i) {
    st.LatestList[i] = Pad(Call(i), 10) + stamps[i - 1] + " text";
    for (int h = 0; h <= 2; ++h) st.HeardCounts[h][i] = static_cast<int16_t>(10 * i + h);
  }
  st.LatestCount = 5;
  st.HourColumn = 2;
  const Record128 own = st.LatestList[0];
  OrderLatest(s.app, 5, 2);
  EXPECT_EQ(s.Row(1), "Ordering LATEST list with oldest first...");
  // An exchange sort: equal stamps are never exchanged with each other, but
  // the exchanges with others can still change their order.
  const int order[] = {2, 5, 4, 1, 3};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(st.LatestList[i].Cols(1, 6), Call(order[i - 1])) << i;
    for (int h = 0; h <= 2; ++h) EXPECT_EQ(st.HeardCounts[h][i], 10 * order[i - 1] + h);
  }
  EXPECT_EQ(st.LatestList[0], own);
}

}  // namespace
}  // namespace zolt
