#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "messages/outgoing.h"
#include "messages/received.h"
#include "text/number.h"
#include "text/text.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

constexpr float kAt1430 = 14 * 3600 + 30 * 60;

// Hands a monitor line to the handler as the received-line parser does.
void Receive(HeadlessApp& h, const std::string& from, const std::string& text) {
  State& st = h.st;
  st.WorkText = from + ">ZOLT:" + text;
  st.HeaderEnd = Find(st.WorkText, ":", 7);
  st.FromCall = from;
  st.FromCall9 = Pad(from, 9);
  st.CallField = st.FromCall9 + " ";
  st.StatusTag = "Msg:";
  MessageHandler(h.app);
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

TEST(ReceivedMessage, IsStoredLoggedShownAndAnswered) {
  HeadlessApp h("msg_stored");
  ASSERT_TRUE(h.ok);
  Receive(h, "N1ABC", "N0CALL   :hello{3");
  EXPECT_EQ(h.st.InMessageCount, 1);
  EXPECT_EQ(h.st.InMessages[1], "N1ABC    :hello{3");
  EXPECT_EQ(h.st.InMessageTimes[1], 0);
  EXPECT_EQ(h.st.StatusTag, "Msg:");
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1ABC    :ack3"});
  EXPECT_EQ(Count(h.SoundLog(), "14:30:00.00 tone 1000 3"), 1);
  EXPECT_EQ(h.Row(23), "Fm N1ABC    :hello");
  EXPECT_TRUE(h.st.MessagesShown);
  ASSERT_EQ(h.st.AllCount, 1);
  EXPECT_EQ(h.st.AllList[1].Trimmed(), "N1ABC     :hello");
}

TEST(ReceivedMessage, CopiesAreAnsweredAgainAndCountedOnce) {
  HeadlessApp h("msg_copies");
  ASSERT_TRUE(h.ok);
  for (int copy = 0; copy < 3; ++copy) {
    Receive(h, "N1ABC", "N0CALL   :hello{3");
    EXPECT_EQ(h.st.StatusTag, copy == 0 ? "Msg:" : "[" + NumBare(copy) + "]");
  }
  EXPECT_EQ(h.st.InMessageCount, 1);
  EXPECT_EQ(h.st.InMessageTimes[1], 2);
  EXPECT_EQ(h.Frames(), std::vector<std::string>(3, "N1ABC    :ack3"));
  // Only the new message rings.
  EXPECT_EQ(Count(h.SoundLog(), "14:30:00.00 tone 1000 3"), 1);
  // The same text from another station is another message.
  Receive(h, "N2XYZ", "N0CALL   :hello{3");
  EXPECT_EQ(h.st.InMessageCount, 2);
  EXPECT_EQ(h.st.InMessages[2], "N2XYZ    :hello{3");
}

struct AddresseeCase {
  const char* name;
  const char* my_call;
  const char* text;
  const char* reply;  // "" when the line is left alone
};

void PrintTo(const AddresseeCase& c, std::ostream* os) { *os << c.name; }

class AddresseeTest : public ::testing::TestWithParam<AddresseeCase> {};

TEST_P(AddresseeTest, OnlyTheOperatorsMessagesAreKeptAndAnswered) {
  const AddresseeCase& c = GetParam();
  HeadlessApp h(std::string("msg_addressee_") + c.name);
  ASSERT_TRUE(h.ok);
  h.st.MyCallTrimmed = c.my_call;
  Receive(h, "N1ABC", c.text);
  const bool kept = *c.reply != '\0';
  EXPECT_EQ(h.st.InMessageCount, kept ? 1 : 0);
  EXPECT_EQ(h.Frames(), kept ? std::vector<std::string>{c.reply} : std::vector<std::string>{});
  EXPECT_EQ(h.st.AllCount, kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Addressees, AddresseeTest,
    ::testing::Values(AddresseeCase{"operator", "N0CALL", "N0CALL   :hi{7", "N1ABC    :ack7"},
                      AddresseeCase{"lower_case", "N0CALL", "n0call   :hi{7", "N1ABC    :ack7"},
                      AddresseeCase{"no_number", "N0CALL", "N0CALL   :hi there", "N1ABC    :ack"},
                      AddresseeCase{"brace_not_second_last", "N0CALL", "N0CALL   :a{12", "N1ABC    :ack"},
                      AddresseeCase{"another_station", "N0CALL", "N0CALX   :hi{7", ""},
                      AddresseeCase{"longer_call", "N0CALL", "N0CALL-5 :hi{7", ""},
                      AddresseeCase{"hub_stations", "HUBSTN1", "HUBSTN2  :hi{7", "N1ABC    :ack7"},
                      AddresseeCase{"hub_only_one_side", "N0CALL", "HUBSTN2  :hi{7", ""}),
    [](const ::testing::TestParamInfo<AddresseeCase>& info) { return std::string(info.param.name); });

TEST(ReceivedMessage, The23rdIsRefusedAndNothingIsKept) {
  HeadlessApp h("msg_full");
  ASSERT_TRUE(h.ok);
  for (int i = 1; i <= MessageMax; ++i) Receive(h, "N1ABC", "N0CALL   :message " + NumBare(i) + "{1");
  ASSERT_EQ(h.st.InMessageCount, 22);
  Receive(h, "N1ABC", "N0CALL   :one too many{5");
  EXPECT_EQ(h.st.InMessageCount, 22);
  EXPECT_EQ(h.st.InMessages[22], "N1ABC    :message 22{1");
  EXPECT_EQ(h.Frames().back(), "N1ABC    :rej5");
  EXPECT_EQ(Count(h.SoundLog(), "14:30:00.00 tone 1000 3"), 23);
  // A copy of a kept message is still acknowledged.
  Receive(h, "N1ABC", "N0CALL   :message 3{1");
  EXPECT_EQ(h.Frames().back(), "N1ABC    :ack1");
  EXPECT_EQ(h.st.InMessageTimes[3], 1);
}

TEST(ReceivedMessage, TheStoredPartIsCutAt67Characters) {
  HeadlessApp h("msg_long");
  ASSERT_TRUE(h.ok);
  const std::string body(80, 'x');
  Receive(h, "N1ABC", "N0CALL   :" + body + "{4");
  EXPECT_EQ(h.st.InMessages[1], "N1ABC    :" + body.substr(0, 66));
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1ABC    :ack4"});
}

// A station must not be able to reach the TNC's command mode through the
// replies: its call and the line number are written back to the port.
struct InjectionCase {
  const char* name;
  std::string from;
  std::string text;
  std::string reply;
};

void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.name; }

class ReplyInjectionTest : public ::testing::TestWithParam<InjectionCase> {};

// D-83, D-86
TEST_P(ReplyInjectionTest, ControlBytesNeverReachThePort) {
  const InjectionCase& c = GetParam();
  HeadlessApp h(std::string("msg_injection_") + c.name);
  ASSERT_TRUE(h.ok);
  Receive(h, c.from, c.text);
  EXPECT_EQ(h.Frames(), std::vector<std::string>{c.reply});
  EXPECT_FALSE(h.tnc->InCommandMode());
  EXPECT_TRUE(h.tnc->Commands().empty());
  EXPECT_EQ(h.TxLines(), std::vector<std::string>{c.reply + "\\r"});
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReplyInjectionTest,
    ::testing::Values(InjectionCase{"ctrl_c_in_call", "N1\x03MYC", "N0CALL   :hi{3", "N1MYC    :ack3"},
                      InjectionCase{"ctrl_c_number", "N1ABC", "N0CALL   :hi{\x03", "N1ABC    :ack"},
                      InjectionCase{"delete_number", "N1ABC", "N0CALL   :hi{\x7f", "N1ABC    :ack"},
                      InjectionCase{"escape_and_tab", "N1\x1b\tABC", "N0CALL   :hi{2", "N1ABC    :ack2"},
                      InjectionCase{"line_feed_in_call", "N1\nAB", "N0CALL   :hi{2", "N1AB     :ack2"},
                      // A TNC set to 7 data bits takes byte 131 as byte 3.
                      InjectionCase{"high_byte_number", "N1ABC", "N0CALL   :hi{\x83", "N1ABC    :ack"},
                      InjectionCase{"high_bytes_in_call", "N1\x83\xff\xa0X", "N0CALL   :hi{2", "N1X      :ack2"}),
    [](const ::testing::TestParamInfo<InjectionCase>& info) { return std::string(info.param.name); });

// D-83
TEST(ReceivedMessage, ARefusalIsCleanedToo) {
  HeadlessApp h("msg_injection_rej");
  ASSERT_TRUE(h.ok);
  h.st.InMessageCount = MessageMax;
  Receive(h, "N1\x03X", "N0CALL   :hi{\x03");
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1X      :rej"});
  EXPECT_FALSE(h.tnc->InCommandMode());
}

// An outgoing queue of two lines to N1ABC, the first being sent.
class AcknowledgementTest : public ::testing::Test {
 protected:
  void Queue(HeadlessApp& h, const char* addressee = "N1ABC    ") {
    h.st.OutMessages[1] = std::string(addressee) + ":hello{1";
    h.st.OutMessages[2] = std::string(addressee) + ":again{2";
    h.st.OutMessageCount = 2;
    h.st.OutMessagePointer = 1;
    h.st.LastMsgSent = kAt1430 - 10;
    h.st.MessageHoldTime = 0;
  }
  int Tones500(HeadlessApp& h) {
    int n = 0;
    for (const std::string& line : h.SoundLog()) n += EndsWith(line, " tone 500 2");
    return n;
  }
};

TEST_F(AcknowledgementTest, ANumberedAckMarksTheLineAndSendsTheNextAtOnce) {
  HeadlessApp h("ack_numbered");
  ASSERT_TRUE(h.ok);
  Queue(h);
  Receive(h, "N1ABC", "N0CALL   :ack1");
  EXPECT_EQ(h.st.OutMessages[1], "N1ABC    *ACK* ");
  EXPECT_EQ(h.st.OutMessagePointer, 2);
  EXPECT_EQ(h.st.MessageHoldTime, kAt1430 - 31);
  EXPECT_EQ(h.st.LastMsgSent, kAt1430);
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1ABC    :again{2"});
  EXPECT_EQ(Tones500(h), 1);
  EXPECT_EQ(h.st.InMessageCount, 0);
  EXPECT_EQ(h.Row(22), "To N1ABC    *ACK*");
  EXPECT_EQ(h.Row(23), "To N1ABC    :again");
}

struct AckCase {
  const char* name;
  const char* from;
  const char* text;
  float since_sent;  // seconds since the line was started
  float since_hold;  // seconds since the last accepted acknowledgement
  bool tone;
  bool accepted;
};

void PrintTo(const AckCase& c, std::ostream* os) { *os << c.name; }

class AckRulesTest : public AcknowledgementTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AckRulesTest, AcceptsOnlyTheRightAnswer) {
  const AckCase& c = GetParam();
  HeadlessApp h(std::string("ack_") + c.name);
  ASSERT_TRUE(h.ok);
  Queue(h);
  h.st.LastMsgSent = kAt1430 - c.since_sent;
  h.st.MessageHoldTime = kAt1430 - c.since_hold;
  Receive(h, c.from, c.text);
  EXPECT_EQ(Tones500(h), c.tone ? 1 : 0);
  EXPECT_EQ(h.st.OutMessagePointer, c.accepted ? 2 : 1);
  EXPECT_EQ(h.st.OutMessages[1], c.accepted ? "N1ABC    *ACK* " : "N1ABC    :hello{1");
  EXPECT_EQ(h.st.InMessageCount, 0);
  if (!c.accepted) {
    EXPECT_TRUE(h.Frames().empty());
    EXPECT_EQ(h.st.MessageHoldTime, kAt1430 - c.since_hold);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AckRulesTest,
    ::testing::Values(AckCase{"upper_case", "N1ABC", "N0CALL   :ACK1", 10, 100, true, true},
                      AckCase{"wrong_number", "N1ABC", "N0CALL   :ack2", 10, 100, true, false},
                      AckCase{"other_station", "N2XYZ", "N0CALL   :ack1", 10, 100, false, false},
                      AckCase{"for_another_operator", "N1ABC", "N9ZZZ    :ack1", 10, 100, false, false},
                      AckCase{"unnumbered_too_soon", "N1ABC", "N0CALL   :ack", 1.5f, 100, false, false},
                      AckCase{"unnumbered_held", "N1ABC", "N0CALL   :ack", 10, 30, true, false},
                      AckCase{"unnumbered", "N1ABC", "N0CALL   :ack", 2, 31, true, true},
                      AckCase{"numbered_soon_after_sending", "N1ABC", "N0CALL   :ack1", 0, 0, true, true}),
    [](const ::testing::TestParamInfo<AckCase>& info) { return std::string(info.param.name); });

TEST_F(AcknowledgementTest, AnUnnumberedAckHoldsTheNextLineFor30Seconds) {
  HeadlessApp h("ack_unnumbered_hold");
  ASSERT_TRUE(h.ok);
  Queue(h);
  Receive(h, "N1ABC", "N0CALL   :ack");
  EXPECT_EQ(h.st.OutMessagePointer, 2);
  EXPECT_EQ(h.st.MessageHoldTime, kAt1430);
  EXPECT_TRUE(h.Frames().empty());
}

TEST_F(AcknowledgementTest, ARejectionMarksTheLineRej) {
  HeadlessApp h("ack_rej");
  ASSERT_TRUE(h.ok);
  Queue(h);
  Receive(h, "N1ABC", "N0CALL   :rej1");
  EXPECT_EQ(h.st.OutMessages[1], "N1ABC    *REJ* ");
  EXPECT_EQ(h.st.OutMessagePointer, 2);
}

TEST_F(AcknowledgementTest, HubStationsAnswerForEachOther) {
  HeadlessApp h("ack_hub");
  ASSERT_TRUE(h.ok);
  h.st.MyCallTrimmed = "HUBSTN1";
  Queue(h, "HUBSTN2  ");
  Receive(h, "HUBSTN7", "HUBSTN1  :ack1");
  EXPECT_EQ(h.st.OutMessagePointer, 2);
}

TEST_F(AcknowledgementTest, NothingIsAcknowledgedPastTheQueue) {
  HeadlessApp h("ack_past_queue");
  ASSERT_TRUE(h.ok);
  Queue(h);
  h.st.OutMessagePointer = 3;
  Receive(h, "N1ABC", "N0CALL   :ack1");
  EXPECT_EQ(h.st.OutMessagePointer, 3);
  EXPECT_EQ(Tones500(h), 0);
}

struct MarkCase {
  const char* line;
  const char* kind;
  const char* marked;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.line; }

class MarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkTest, CutsTheNumberAndOverwritesColumns10To15) {
  const MarkCase& c = GetParam();
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  HeadlessApp h("mark_" + From(test, Find(test, "/") + 1));
  ASSERT_TRUE(h.ok);
  h.st.OutMessages[4] = c.line;
  h.st.OutMessagePointer = 4;
  MarkOutgoingLine(h.app, c.kind);
  EXPECT_EQ(h.st.OutMessages[4], c.marked);
}

INSTANTIATE_TEST_SUITE_P(Lines, MarkTest,
                         ::testing::Values(MarkCase{"N1ABC    :hello{1", "ACK", "N1ABC    *ACK* "},
                                           MarkCase{"N1ABC    :hello there{9", "REJ", "N1ABC    *REJ*  there"},
                                           MarkCase{"N1ABC    :no number here", "ACK", "N1ABC    *ACK* mber here"},
                                           MarkCase{"N1ABC    :hi", "ACK", "N1ABC    *ACK* "},
                                           MarkCase{"N1{BC    :hello{2", "ACK", "N1{BC    *ACK* {2"},
                                           MarkCase{"N1ABC    :{3", "ACK", "N1ABC    *ACK* "},
                                           MarkCase{"N1ABC    :ok", "REJ", "N1ABC    *REJ* "}));

// A short line ("ok") acknowledged is marked in full, so that erasing it
// does not start the next line again at once.
// D-85
TEST_F(AcknowledgementTest, AShortAcknowledgedLineIsMarkedInFullAndEraseLeavesTheNextAlone) {
  HeadlessApp h("ack_short_line");
  ASSERT_TRUE(h.ok);
  Queue(h, "W1AAA    ");
  h.st.OutMessages[1] = "W1AAA    :ok{1";
  Receive(h, "W1AAA", "N0CALL   :ack1");
  EXPECT_EQ(h.st.OutMessages[1], "W1AAA    *ACK* ");
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"W1AAA    :again{2"});
  EraseOutgoingMessage(h.app);
  EXPECT_EQ(h.st.OutMessages[1], "W1AAA    :again{2");
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"W1AAA    :again{2"});
}

}  // namespace
}  // namespace zolt
