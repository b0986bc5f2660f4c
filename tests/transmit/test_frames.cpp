#include <gtest/gtest.h>

#include <ostream>

#include "text/text.h"
#include "transmit/frames.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

constexpr float kAt1430 = 14 * 3600 + 30 * 60;
const char* const kHome = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";

float Now(HeadlessApp& h) { return static_cast<float>(h.pf.Clock()); }

void SetOwnStation(HeadlessApp& h, const char* posit = kHome) {
  h.st.LatestList[0] = "N0CALL    151430 @151430/ZOLT1.14 on line.";
  h.st.PositList[0] = posit;
  h.st.NowStamp = "151430";
}

TEST(SendPosition, AnUnsetPositionIsNeverSentButItsDueTimeMoves) {
  HeadlessApp h("posit_unset");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h, "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit");
  SendPosition(h.app);
  EXPECT_EQ(h.st.NextPositTime, kAt1430 + 20);
  h.Advance(21);
  SendPosition(h.app);
  EXPECT_FLOAT_EQ(h.st.PositPeriod, 20 + 19.2f);
  EXPECT_EQ(h.st.NextPositTime, Now(h) + h.st.PositPeriod);
  EXPECT_TRUE(h.TxLines().empty());
}

struct PositCase {
  const char* name;
  const char* last_posit_text;
  const char* record;
  bool hf;
  const char* last_key;
  float period_before;
  bool changed;
  float period_after;
};

void PrintTo(const PositCase& c, std::ostream* os) { *os << c.name; }

class SendPositionTest : public ::testing::TestWithParam<PositCase> {};

TEST_P(SendPositionTest, ChangeDecidesThePeriodAndTheTncBeacon) {
  const PositCase& c = GetParam();
  HeadlessApp h(std::string("posit_") + c.name);
  ASSERT_TRUE(h.ok);
  SetOwnStation(h, c.record);
  h.st.HfBand = c.hf;
  h.st.TxIncrement = c.hf ? 60 : 20;
  h.st.LastKey = c.last_key;
  h.st.LastPositText = c.last_posit_text;
  h.st.PositPeriod = c.period_before;
  SendPosition(h.app);

  const std::string text = "@151430" + RTrim(From(c.record, 25));
  EXPECT_EQ(h.Frames(), std::vector<std::string>{text});
  EXPECT_EQ(h.st.PositText, text);
  EXPECT_EQ(h.st.LastPositText, text);
  EXPECT_EQ(h.st.PositPeriod, c.period_after);
  EXPECT_EQ(h.st.NextPositTime, Now(h) + c.period_after);
  EXPECT_EQ(h.st.PendingTncCommand, c.changed ? "BT " + Left(text, 26) + "/ZOLT off. TNC only" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SendPositionTest,
    ::testing::Values(
        // K-88
        PositCase{"first_send", "", kHome, false, "", 0, true, 20},
        PositCase{"only_time_differs", "@151420/3745.00N/12225.00W/Home", kHome, false, "", 50, false, 70},
        PositCase{"latitude_differs", "@151420/3745.01N/12225.00W/Home", kHome, false, "", 50, true, 20},
        PositCase{"longitude_differs", "@151420/3745.00N/12225.00E/Home", kHome, false, "", 50, true, 20},
        PositCase{"comment_differs", "@151420/3745.00N/12225.00W/Away", kHome, false, "", 50, true, 20},
        PositCase{"t_key_holds_the_period", "@151420/3745.00N/12225.00W/Home", kHome, false, "T", 50, false, 50},
        PositCase{"t_key_does_not_hold_a_change", "@151420/3745.01N/12225.00W/Home", kHome, false, "T", 50, true, 20},
        // On HF a changed position with a period below 6 minutes waits 6 minutes.
        PositCase{"hf_short_period", "", kHome, true, "", 100, true, 360},
        PositCase{"hf_long_period", "", kHome, true, "", 360, true, 60},
        PositCase{"hf_unchanged", "@151420/3745.00N/12225.00W/Home", kHome, true, "", 360, false, 420}),
    [](const ::testing::TestParamInfo<PositCase>& info) { return std::string(info.param.name); });

TEST(SendBeacon, VisitsCommandModeWithThePendingTncBeacon) {
  HeadlessApp h("beacon_visit");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  SendPosition(h.app);
  SendBeacon(h.app);
  const std::vector<std::string> expected = {
      "@151430/3745.00N/12225.00W/Home\\r",
      "\\x03",
      "MYCALL N0CALL\\r",
      "D\\r",
      "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only\\r",
      "conv\\r",
      "@151430/ZOLT1.14 on line.\\r",
  };
  EXPECT_EQ(h.TxLines(), expected);
  EXPECT_EQ(h.st.PendingTncCommand, "");
  EXPECT_EQ(h.tnc->Setting("BTEXT"), "@151430/3745.00N/12225.00W/ZOLT off. TNC only");
  EXPECT_FALSE(h.tnc->InCommandMode());

  // The next visit has no pending command.
  SendBeacon(h.app);
  const std::vector<std::string> lines = h.TxLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()),
            (std::vector<std::string>{"\\x03", "MYCALL N0CALL\\r", "D\\r", "conv\\r", "@151430/ZOLT1.14 on line.\\r"}));
}

TEST(SendBeacon, PeriodGrowsByTheIncrementUnlessTheTKeyWasLast) {
  HeadlessApp h("beacon_period");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  h.st.BeaconPeriod = 40;
  SendBeacon(h.app);
  EXPECT_EQ(h.st.BeaconPeriod, 60);
  EXPECT_EQ(h.st.NextBeaconTime, Now(h) + 60);
  h.st.LastKey = "T";
  SendBeacon(h.app);
  EXPECT_EQ(h.st.BeaconPeriod, 60);
  EXPECT_EQ(h.st.NextBeaconTime, Now(h) + 60);
}

class SendObjectsTest : public ::testing::Test {
 protected:
  void Fill(HeadlessApp& h) {
    SetOwnStation(h);
    h.st.PositCount = 3;
    h.st.PositList[1] = "OBJ1      151430 +151430/3746.00N/12226.00W/First";
    h.st.PositList[2] = "N1ABC     151425 @151420/3747.00N/12227.00W/heard";
    h.st.PositList[3] = "OBJ2      151431 +151431/3748.00N/12228.00W/Second";
  }
};

TEST_F(SendObjectsTest, SendsFlaggedEntriesAFifthOfASecondApart) {
  HeadlessApp h("objects_sent");
  ASSERT_TRUE(h.ok);
  Fill(h);
  SendObjects(h.app);
  const std::vector<std::string> log = h.TxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "14:30:00.20|OBJ1     *151430/3746.00N/12226.00W/First\\r");
  EXPECT_EQ(log[1], "14:30:00.40|OBJ2     *151431/3748.00N/12228.00W/Second\\r");
  EXPECT_TRUE(h.st.ObjectsSent);
  EXPECT_EQ(h.st.ObjectPeriod, 20);
  EXPECT_FLOAT_EQ(h.st.NextObjectTime, kAt1430 + 0.4f + 20);
}

TEST_F(SendObjectsTest, NothingGoesOutWhileObjectsAreOff) {
  HeadlessApp h("objects_off");
  ASSERT_TRUE(h.ok);
  Fill(h);
  h.st.ObjectsOn = false;
  h.st.ObjectsSent = true;
  SendObjects(h.app);
  EXPECT_TRUE(h.TxLines().empty());
  EXPECT_FALSE(h.st.ObjectsSent);
  EXPECT_EQ(h.st.NextObjectTime, kAt1430 + 20);
}

TEST_F(SendObjectsTest, TheOwnRecordIsNeverAnObject) {
  HeadlessApp h("objects_own");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h);
  ASSERT_EQ(h.st.PositList[0].At(18), '+');
  SendObjects(h.app);
  EXPECT_TRUE(h.TxLines().empty());
  EXPECT_FALSE(h.st.ObjectsSent);
}

struct MessageCase {
  const char* name;
  float hold_seconds_ago;
  int pointer;
  int count;
  bool xmt_on;
  const char* last_key;
  bool sent;
  float period_after;  // from 10, with the increment at 20
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class SendMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SendMessageTest, SendsTheCurrentLineWhenAllowed) {
  const MessageCase& c = GetParam();
  HeadlessApp h(std::string("message_") + c.name);
  ASSERT_TRUE(h.ok);
  h.st.OutMessages[1] = "N1ABC    :first{1";
  h.st.OutMessages[2] = "N1ABC    :second{2";
  h.st.OutMessagePointer = c.pointer;
  h.st.OutMessageCount = c.count;
  h.st.MessageHoldTime = kAt1430 - c.hold_seconds_ago;
  h.st.XmtOn = c.xmt_on;
  h.st.LastKey = c.last_key;
  h.st.MessagePeriod = 10;
  h.st.NextMessageTime = 5;
  h.st.PacketsHeard = 3;
  SendMessage(h.app);
  std::vector<std::string> expected;
  if (c.sent) expected.push_back(h.st.OutMessages[static_cast<size_t>(c.pointer)]);
  EXPECT_EQ(h.Frames(), expected);
  EXPECT_EQ(h.st.MessagePeriod, c.period_after);
  if (c.xmt_on) {
    EXPECT_EQ(h.st.NextMessageTime, kAt1430 + c.period_after);
    EXPECT_EQ(h.st.PacketsHeard, 0);
  } else {
    EXPECT_EQ(h.st.NextMessageTime, 5);
    EXPECT_EQ(h.st.PacketsHeard, 3);
  }
}

// K-81: the hold compares clock readings.
INSTANTIATE_TEST_SUITE_P(Cases, SendMessageTest,
                         ::testing::Values(MessageCase{"sent", 31, 1, 2, true, "", true, 20},
                                           MessageCase{"second_line", 100, 2, 2, true, "", true, 20},
                                           MessageCase{"held_30_seconds", 30, 1, 2, true, "", false, 20},
                                           MessageCase{"held_ahead", -20, 1, 2, true, "", false, 20},
                                           MessageCase{"no_pointer", 100, 0, 2, true, "", false, 20},
                                           MessageCase{"pointer_past_queue", 100, 2, 1, true, "", false, 20},
                                           MessageCase{"m_key_holds_period", 100, 1, 2, true, "M", true, 10},
                                           MessageCase{"t_key_holds_period", 100, 1, 2, true, "T", true, 10},
                                           MessageCase{"transmission_off", 100, 1, 2, false, "", false, 10}),
                         [](const ::testing::TestParamInfo<MessageCase>& info) {
                           return std::string(info.param.name);
                         });

// K-81: with no acknowledgement accepted yet the hold time is 0, and the
// hold compares clock readings: the first 30 seconds after midnight hold
// the message too.
TEST(SendMessage, NothingGoesOutInTheFirst30SecondsAfterMidnightUntilAnAckIsTaken) {
  HeadlessApp h("message_after_midnight", "", "clock 2026-06-30 00:00:10\n");
  ASSERT_TRUE(h.ok);
  h.st.OutMessages[1] = "N1ABC    :first{1";
  h.st.OutMessageCount = 1;
  h.st.OutMessagePointer = 1;
  h.st.MessageHoldTime = 0;
  SendMessage(h.app);
  EXPECT_TRUE(h.Frames().empty());
  h.Advance(21);  // 00:00:31
  SendMessage(h.app);
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1ABC    :first{1"});
}

TEST(SendPing, NamesThePathWhileTransmissionIsOn) {
  HeadlessApp h("ping");
  ASSERT_TRUE(h.ok);
  h.st.ViaPath = "WIDE1-1,WIDE2-1";
  SendPing(h.app);
  h.st.XmtOn = false;
  SendPing(h.app);
  EXPECT_EQ(h.TxLines(), std::vector<std::string>{"Ping! (test pkt via WIDE1-1,WIDE2-1)\\r"});
}

// Texts heard on the air, typed or read from files may hold control bytes
// and bytes above 126; none of them reaches the TNC inside a line (a TNC
// set to 7 data bits takes 131 as Ctrl-C). Each is sent as a blank, so the
// columns of the frame stay in place; the visit's own Ctrl-C still goes.
// D-90
TEST(ConverseLines, CarryOnlyPrintableBytesBeforeTheirCarriageReturn) {
  HeadlessApp h("converse_printable");
  ASSERT_TRUE(h.ok);
  SetOwnStation(h, "N0CALL    151430 +151430/3745.00N/12225.00W/Ho\x7fme\x83");
  h.st.MyCallTrimmed = "N0CALL\x83";
  h.st.LatestList[0] = "N0CALL    151430 @151430/ZOLT\x03 on\nline.\xb0";
  // A record heard from the air, made an own object.
  h.st.PositCount = 1;
  h.st.PositList[1] = Pad("OBJ\x03", 10) + "151430 +151430/3746.00N/12226.00W/Fi\x03rst\x1b";
  h.st.OutMessages[1] = "N1ABC    :hi\x03there\xe9{1";
  h.st.OutMessageCount = 1;
  h.st.OutMessagePointer = 1;
  h.st.MessageHoldTime = 0;
  h.st.ViaPath = "RELAY\x03";
  SendPosition(h.app);
  SendBeacon(h.app);
  SendObjects(h.app);
  SendMessage(h.app);
  SendPing(h.app);
  const std::vector<std::string> expected = {
      "@151430/3745.00N/12225.00W/Ho me \\r",
      "\\x03",
      "MYCALL N0CALL \\r",
      "D\\r",
      "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only\\r",
      "conv\\r",
      "@151430/ZOLT  on line. \\r",
      "OBJ      *151430/3746.00N/12226.00W/Fi rst \\r",
      "N1ABC    :hi there {1\\r",
      "Ping! (test pkt via RELAY )\\r",
  };
  EXPECT_EQ(h.TxLines(), expected);
  EXPECT_FALSE(h.tnc->InCommandMode());
  EXPECT_EQ(h.tnc->Setting("MYCALL"), "N0CALL");
}

}  // namespace
}  // namespace zolt
