#include <gtest/gtest.h>

#include <ostream>

#include "core/state_dump.h"
#include "text/text.h"
#include "transmit/beacon_text.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

std::string Digits(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

TEST(ShowBeaconText, ShowsTheRecordFromColumn18OnTwoRowsAndChangesNothing) {
  HeadlessApp h("beacon_show");
  ASSERT_TRUE(h.ok);
  const std::string text = "@151430/" + Digits(103);
  h.st.LatestList[0] = "N0CALL    151430 " + text;
  const std::string before = DumpState(h.st);
  ShowBeaconText(h.app);
  EXPECT_EQ(h.Row(24), "BText:" + text.substr(0, 74));
  EXPECT_EQ(h.Row(25), text.substr(74));
  EXPECT_EQ(text.substr(74).size(), 37u);
  EXPECT_EQ(h.app.scr.PixelAt(0, 23 * 14), 10);
  EXPECT_EQ(h.app.scr.PixelAt(639, 25 * 14 - 1), 10);
  EXPECT_EQ(DumpState(h.st), before);
}

TEST(ShowBeaconText, BlanksWhatRow25HeldBefore) {
  HeadlessApp h("beacon_show_short");
  ASSERT_TRUE(h.ok);
  h.st.LatestList[0] = "N0CALL    151430 @151430/short";
  h.app.scr.Locate(25, 1);
  h.app.scr.Print(std::string(79, 'X'));
  ShowBeaconText(h.app);
  EXPECT_EQ(h.Row(24), "BText:@151430/short");
  EXPECT_EQ(h.Row(25), "");
}

struct EntryCase {
  const char* name;
  std::string typed;
  std::string record;  // LatestList entry 0, right-trimmed
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EnterBeaconTextTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnterBeaconTextTest, StoresTheTextAndMakesTheBeaconDue) {
  const EntryCase& c = GetParam();
  const std::string keys = c.typed.empty() ? "key Enter" : "key \"" + c.typed + "\" Enter";
  HeadlessApp h(std::string("beacon_enter_") + c.name, keys + "\n");
  ASSERT_TRUE(h.ok);
  h.st.LatestList[0] = "N0CALL    151420 @151420/ZOLT1.14 on line.";
  h.st.NowStamp = "151430";
  h.st.NowStampSp = "151430 ";
  h.st.BeaconPeriod = 80;
  h.st.NextBeaconTime = 99999;
  h.st.CurrentLatest = 5;
  EnterBeaconText(h.app);
  EXPECT_EQ(h.st.LatestList[0].Trimmed(), c.record);
  EXPECT_EQ(h.st.WorkText, c.typed);
  EXPECT_EQ(h.st.BeaconPeriod, 0);
  EXPECT_EQ(h.st.NextBeaconTime, static_cast<float>(h.pf.Clock()));
  EXPECT_EQ(h.st.CurrentLatest, 0);
  // The text is shown again, and then announced as a new beacon on row 24.
  EXPECT_EQ(h.Row(25), RTrim(h.st.LatestList[0].Cols(92, 128)));
  EXPECT_EQ(RTrim(Left(h.Row(24), 79)), RTrim(("NewBcn:" + h.st.LatestList[0].str()).substr(0, 79)));
  EXPECT_EQ(h.st.AllCount, 1);
  EXPECT_EQ(h.st.AllList[1], h.st.LatestList[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EnterBeaconTextTest,
    ::testing::Values(EntryCase{"words", "Portable, 2m only", "N0CALL    151430 @151430/Portable, 2m only"},
                      EntryCase{"empty", "", "N0CALL    151430 @151430/"},
                      EntryCase{"cut_at_128", Digits(110), "N0CALL    151430 @151430/" + Digits(103)}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolt
