#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/time_stamps.h"
#include "transmit/headless_app.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

constexpr float kAt1430 = 14 * 3600 + 30 * 60;

struct AdjustCase {
  const char* name;
  bool hf;
  float increment;
  int packets;
  float seconds_since_last;  // 0: the adjustment comes in the same hundredth
  float expected;
};

void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }

class AdjustIncrementTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustIncrementTest, FollowsTheLoadWithinItsBounds) {
  const AdjustCase& c = GetParam();
  HeadlessApp h(std::string("adjust_") + c.name);
  ASSERT_TRUE(h.ok);
  h.st.HfBand = c.hf;
  h.st.TxIncrement = c.increment;
  h.st.PacketsHeard = c.packets;
  h.st.LastAdjustTime = kAt1430 - c.seconds_since_last;
  AdjustIncrement(h.app);
  EXPECT_FLOAT_EQ(h.st.TxIncrement, c.expected);
  EXPECT_EQ(h.st.HfFactor, c.hf ? 4 : 1);
  EXPECT_EQ(h.st.PacketsHeard, 0);
  EXPECT_EQ(h.st.LastAdjustTime, kAt1430);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, AdjustIncrementTest,
    ::testing::Values(
        // More than one frame in 5 seconds grows it 4%; fewer than one in 10 shrinks it 4%.
        AdjustCase{"busy", false, 20, 10, 20, 20.8f}, AdjustCase{"quiet", false, 20, 1, 20, 19.2f},
        AdjustCase{"between", false, 20, 3, 20, 20}, AdjustCase{"exactly_two_tenths", false, 20, 4, 20, 20},
        AdjustCase{"exactly_one_tenth", false, 20, 2, 20, 20}, AdjustCase{"at_top", false, 59, 10, 20, 60},
        AdjustCase{"at_bottom", false, 10.2f, 0, 20, 10},
        // On HF the load counts frames per 4 seconds and the bounds are 40 and 240.
        AdjustCase{"hf_per_four_seconds", true, 100, 5, 80, 104}, AdjustCase{"hf_bottom", true, 41, 0, 80, 40},
        AdjustCase{"hf_top", true, 239, 50, 80, 240}, AdjustCase{"hf_lifts_vhf_value", true, 20, 3, 80, 40},
        // No time since the last adjustment counts as one second.
        // K-87: no time since the last adjustment counts as one second.
        AdjustCase{"same_moment", false, 20, 1, 0, 20.8f}),
    [](const ::testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

struct ScheduleCase {
  const char* name;
  bool hf;
  float increment;
  float beacon, posit, object, message;  // seconds to go
  bool objects_sent;
  int pointer, count;
  const char* expected;  // row 1 from column 44
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ShowScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ShowScheduleTest, RowOneReads) {
  const ScheduleCase& c = GetParam();
  HeadlessApp h(std::string("schedule_") + c.name);
  ASSERT_TRUE(h.ok);
  h.st.NowStamp = "151430";
  h.st.HfBand = c.hf;
  h.st.TxIncrement = c.increment;
  h.st.NextBeaconTime = kAt1430 + c.beacon;
  h.st.NextPositTime = kAt1430 + c.posit;
  h.st.NextObjectTime = kAt1430 + c.object;
  h.st.NextMessageTime = kAt1430 + c.message;
  h.st.ObjectsSent = c.objects_sent;
  h.st.OutMessagePointer = c.pointer;
  h.st.OutMessageCount = c.count;
  ShowSchedule(h.app);
  EXPECT_EQ(h.Row(1).substr(43), c.expected);
  EXPECT_EQ(h.Row(1).substr(0, 43), std::string(43, ' '));
  EXPECT_EQ(h.app.scr.CursorRow(), 1);
  EXPECT_EQ(h.app.scr.CursorCol(), 18);
  EXPECT_EQ(h.app.scr.PixelAt(340, 0), 12);
  EXPECT_EQ(h.app.scr.PixelAt(639, 14), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ShowScheduleTest,
    ::testing::Values(
        ScheduleCase{"example", false, 20, 35, 12, 2, 0, true, 0, 0, "At 1430 I:20 ToGo:B35,P12,O2"},
        ScheduleCase{"fractions_round_down", false, 19.9f, 35.9f, 12.5f, 2.99f, 0, true, 0, 0,
                     "At 1430 I:19 ToGo:B35,P12,O2"},
        ScheduleCase{"overdue_shows_zero", false, 20, -40, 0, -3, 0, true, 0, 0, "At 1430 I:20 ToGo:B0,P0,O0"},
        ScheduleCase{"no_objects_sent", false, 20, 35, 12, 2, 0, false, 0, 0, "At 1430 I:20 ToGo:B35,P12"},
        ScheduleCase{"message_waiting", false, 20, 35, 12, 2, 7, false, 1, 1, "At 1430 I:20 ToGo:B35,P12,M7"},
        ScheduleCase{"message_overdue", false, 20, 35, 12, 2, -9, true, 2, 3, "At 1430 I:20 ToGo:B35,P12,O2,M0"},
        ScheduleCase{"pointer_past_queue", false, 20, 35, 12, 2, 7, false, 2, 1, "At 1430 I:20 ToGo:B35,P12"},
        // HF shows minutes: 40 s is the digit 0 and a blank.
        ScheduleCase{"hf_minutes", true, 40, 125, 360, 59, 0, true, 0, 0, "At 1430 I:0  ToGo:B2,P6,O0"},
        ScheduleCase{"hf_increment_two_minutes", true, 150, 3600, 61, 0, 0, false, 0, 0, "At 1430 I:2  ToGo:B60,P1"}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::string(info.param.name); });

// Drawn again only when it would show something else or something else
// changed its rows: whatever came between, the page ends as if it had been
// drawn whole each time.
TEST(ShowSchedule, LeftAsItIsOnlyWhileItShowsTheSame) {
  HeadlessApp h("schedule_again"), whole("schedule_whole");
  ASSERT_TRUE(h.ok && whole.ok);
  const struct {
    const char* what;
    float beacon, posit, object;  // seconds to each; no objects sent when object < 0
    void (*between)(Screen&);
  } steps[] = {
      {"first", 35, 12, -1, nullptr},
      {"the same", 35, 12, -1, nullptr},
      {"a second less", 34, 12, -1, nullptr},
      {"text over row 1", 34, 12, -1, [](Screen& scr) { scr.PrintAt(1, 50, "xx"); }},
      {"the same after it", 34, 12, -1, nullptr},
      {"a line over row 2's top", 34, 12, -1, [](Screen& scr) { scr.Line(300, 14, 639, 14, 3); }},
      {"another colour", 34, 12, -1, [](Screen& scr) { scr.SetTextColour(14, 0); }},
      {"a scroll", 34, 12, -1, [](Screen& scr) { scr.PrintAt(25, 1, "scrolled\n"); }},
      {"text on row 3 only", 34, 12, -1, [](Screen& scr) { scr.PrintAt(3, 50, "row three"); }},
      {"shorter", 3, 12, -1, nullptr},
      {"to the last column", 99999, 99999, 9999, nullptr},
      {"the last column again", 99998, 99999, 9999, nullptr},
      {"one short of it", 99999, 99999, 999, nullptr},
      // K-89
      {"past it, onto row 2", 99999, 99999, 99999, nullptr},
      {"back inside", 35, 12, 2, nullptr},
      {"inside again", 34, 12, 2, nullptr},
  };
  for (const auto& step : steps) {
    for (HeadlessApp* rig : {&h, &whole}) {
      rig->st.NowStamp = "151430";
      rig->st.TxIncrement = 20;
      rig->st.NextBeaconTime = kAt1430 + step.beacon;
      rig->st.NextPositTime = kAt1430 + step.posit;
      rig->st.ObjectsSent = step.object >= 0;
      rig->st.NextObjectTime = kAt1430 + step.object;
      if (step.between) step.between(rig->app.scr);
    }
    whole.app.schedule_row.text.Forget();  // drawn whole every time
    ShowSchedule(h.app);
    ShowSchedule(whole.app);
    EXPECT_EQ(h.Row(1), whole.Row(1)) << step.what;
    EXPECT_EQ(h.Row(2), whole.Row(2)) << step.what;
    EXPECT_TRUE(h.app.scr.Pixels() == whole.app.scr.Pixels()) << step.what;
    EXPECT_EQ(h.app.scr.CursorCol(), whole.app.scr.CursorCol()) << step.what;
  }
  EXPECT_EQ(h.Row(1).substr(43), "At 1430 I:20 ToGo:B34,P12,O2");
}

TEST(ShowSchedule, DrawsNothingOnTheReducedDisplay) {
  HeadlessApp h("schedule_reduced");
  ASSERT_TRUE(h.ok);
  h.st.FullDisplay = false;
  ShowSchedule(h.app);
  EXPECT_EQ(h.Row(1), "");
  EXPECT_EQ(h.app.scr.PixelAt(340, 0), 0);
}

TEST(ShowSchedule, OldFieldsAreBlankedWhenTheTextShrinks) {
  HeadlessApp h("schedule_shrinks");
  ASSERT_TRUE(h.ok);
  h.st.NowStamp = "151430";
  h.st.NextBeaconTime = kAt1430 + 1234;
  h.st.NextPositTime = kAt1430 + 1234;
  h.st.ObjectsSent = true;
  h.st.NextObjectTime = kAt1430 + 1234;
  ShowSchedule(h.app);
  h.st.NextBeaconTime = h.st.NextPositTime = kAt1430;
  h.st.ObjectsSent = false;
  ShowSchedule(h.app);
  EXPECT_EQ(h.Row(1).substr(43), "At 1430 I:20 ToGo:B0,P0");
}

TEST(TransmitNow, MakesAllFourKindsDueNow) {
  HeadlessApp h("transmit_now");
  ASSERT_TRUE(h.ok);
  h.Advance(12.34);
  TransmitNow(h.app);
  const float now = static_cast<float>(h.pf.Clock());
  EXPECT_EQ(h.st.NextBeaconTime, now);
  EXPECT_EQ(h.st.NextPositTime, now);
  EXPECT_EQ(h.st.NextObjectTime, now);
  EXPECT_EQ(h.st.NextMessageTime, now);
}

// A station whose position is set, with a period history, to watch the cycle.
void SetOwnStation(HeadlessApp& h) {
  h.st.LatestList[0] = "N0CALL    151430 @151430/ZOLT1.14 on line.";
  h.st.PositList[0] = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  h.st.NowStamp = "151430";
}

TEST(TransmitCycle, SendsNothingWhileTransmissionIsOff) {
  HeadlessApp h("cycle_xmt_off");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  h.st.XmtOn = false;
  h.st.NextBeaconTime = h.st.NextPositTime = h.st.NextObjectTime = h.st.NextMessageTime = 100;
  TransmitCycle(h.app);
  EXPECT_TRUE(h.TxLines().empty());
  EXPECT_EQ(h.st.NextBeaconTime, 100);
  EXPECT_EQ(h.st.NextMessageTime, 100);
  EXPECT_EQ(h.st.LastTick, kAt1430);
  // Once it is on again everything that fell due goes out at the next cycle.
  h.st.XmtOn = true;
  TransmitCycle(h.app);
  EXPECT_EQ(h.Frames(), (std::vector<std::string>{"@151430/ZOLT1.14 on line.", "@151430/3745.00N/12225.00W/Home"}));
}

TEST(TransmitCycle, SendsInOrderAndNotAgainInTheSameSecond) {
  HeadlessApp h("cycle_order");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  h.st.PositCount = 1;
  h.st.PositList[1] = "OBJ1      151430 +151430/3746.00N/12226.00W/Thing";
  h.st.OutMessageCount = 1;
  h.st.OutMessagePointer = 1;
  h.st.OutMessages[1] = "N1ABC    :hello{1";
  h.st.NextBeaconTime = h.st.NextPositTime = h.st.NextObjectTime = h.st.NextMessageTime = kAt1430 - 1;
  TransmitCycle(h.app);
  const std::vector<std::string> sent = {"@151430/ZOLT1.14 on line.", "@151430/3745.00N/12225.00W/Home",
                                         "OBJ1     *151430/3746.00N/12226.00W/Thing", "N1ABC    :hello{1"};
  EXPECT_EQ(h.Frames(), sent);
  // Every due time now lies ahead of the clock, so a second run sends nothing.
  TransmitCycle(h.app);
  EXPECT_EQ(h.Frames(), sent);
}

TEST(TransmitCycle, MidnightMakesEachKindDueItsPeriodAfterIt) {
  HeadlessApp h("cycle_midnight", "", "clock 2026-06-15 23:59:59\n");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  h.st.BeaconPeriod = 300;
  h.st.PositPeriod = 400;
  h.st.ObjectPeriod = 500;
  h.st.MessagePeriod = 600;
  h.st.NextBeaconTime = h.st.NextPositTime = h.st.NextObjectTime = h.st.NextMessageTime = 86399 + 50;
  TransmitCycle(h.app);
  EXPECT_EQ(h.st.LastTick, 86399);
  h.Advance(2);  // 00:00:01
  TransmitCycle(h.app);
  EXPECT_EQ(h.st.NextBeaconTime, 300);
  EXPECT_EQ(h.st.NextPositTime, 400);
  EXPECT_EQ(h.st.NextObjectTime, 500);
  EXPECT_EQ(h.st.NextMessageTime, 600);
  EXPECT_TRUE(h.Frames().empty());
  h.Advance(299);  // 00:05:00: due, not yet past due
  TransmitCycle(h.app);
  EXPECT_TRUE(h.Frames().empty());
  h.Advance(1);
  TransmitCycle(h.app);
  ASSERT_EQ(h.Frames().size(), 1u);
  EXPECT_EQ(h.Frames()[0], "@151430/ZOLT1.14 on line.");
}

// The stamp follows the clock (made again when its minute has changed) and
// is put back after a fix's own time stood in it; a day later at the same
// time of day is another stamp.
TEST(TimeStamps, FollowTheClockThroughSecondsMinutesAndDays) {
  HeadlessApp h("time_stamps");
  ASSERT_TRUE(h.ok);
  auto expected = [&h] {
    const std::string date = h.pf.DateText(), time = h.pf.TimeText();
    return date.substr(3, 2) + time.substr(0, 2) + time.substr(3, 2);
  };
  const struct {
    const char* what;
    double advance;
    bool fix_between;  // a fix's own time stands in the stamp before the update
  } steps[] = {
      {"first", 0, false},
      {"within the second", 0.4, false},
      {"a fix's time", 0.1, true},
      {"a minute on", 60, false},
      {"a fix, a minute on", 60, true},
      {"a day on", 86400, false},
      {"a fix, a day on", 86400, true},
      {"an hour on", 3600, false},
      // Seconds on, within a minute and into the next (the stamp is made
      // again only when its minute has changed).
      {"7 s on (1)", 7, false},
      {"7 s on (2)", 7, false},
      {"7 s on (3)", 7, false},
      {"7 s on (4)", 7, false},
      {"7 s on (5)", 7, false},
      {"7 s on (6)", 7, false},
      {"7 s on (7)", 7, false},
      {"7 s on (8)", 7, false},
      {"7 s on (9)", 7, false},
      {"7 s on (10)", 7, false},
      {"a fix, 7 s on", 7, true},
  };
  for (const auto& step : steps) {
    h.Advance(step.advance);
    if (step.fix_between) {
      h.st.NowStamp = "019999";
      h.st.NowStampSp = "019999 ";
    }
    UpdateTimeStamps(h.app);
    const std::string stamp = expected();
    EXPECT_EQ(h.st.NowStamp, stamp) << step.what;
    EXPECT_EQ(h.st.NowStampSp, stamp + " ") << step.what;
    EXPECT_EQ(h.st.DayText, stamp.substr(0, 2)) << step.what;
    EXPECT_EQ(h.st.DayNumber, std::stoi(stamp.substr(0, 2))) << step.what;
    EXPECT_EQ(h.st.HourNumber, std::stoi(stamp.substr(2, 2))) << step.what;
    EXPECT_EQ(h.st.MinuteNumber, std::stoi(stamp.substr(4, 2))) << step.what;
  }
}

}  // namespace
}  // namespace zolt
