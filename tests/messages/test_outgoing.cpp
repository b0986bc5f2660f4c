#include <gtest/gtest.h>

#include <ostream>

#include "messages/outgoing.h"
#include "text/number.h"
#include "text/text.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

constexpr float kAt1430 = 14 * 3600 + 30 * 60;

std::string ScriptWithKeys(const std::string& keys) { return "key " + keys + "\n"; }

void StartQueue(HeadlessApp& h) { h.st.OutMessages[1] = "NONE     :no outgoing msgs pending."; }

TEST(ComposeMessage, TheFirstMessageIsQueuedSentShownAndLogged) {
  HeadlessApp h("compose_first", ScriptWithKeys("\"n0call\" Enter \"hello\" Enter"));
  ASSERT_TRUE(h.ok);
  StartQueue(h);
  h.st.LastKey = "S";
  ComposeMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, 1);
  EXPECT_EQ(h.st.OutMessages[1], "N0CALL   :hello{1");
  EXPECT_EQ(h.st.OutMessagePointer, 1);
  EXPECT_EQ(h.st.OutMessageNumber, 1);
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N0CALL   :hello{1"});
  EXPECT_EQ(h.Row(23), "To N0CALL   :hello");
  // Started now, then at one and a half increments.
  EXPECT_EQ(h.st.LastMsgSent, static_cast<float>(h.pf.Clock()));
  EXPECT_EQ(h.st.MessagePeriod, 30);
  EXPECT_EQ(h.st.NextMessageTime, static_cast<float>(h.pf.Clock()) + 30);
  ASSERT_EQ(h.st.AllCount, 1);
  EXPECT_EQ(h.st.AllList[1].Trimmed(), ">N0CALL   :hello{1");
}

TEST(ComposeMessage, AnEmptyAddresseeTakesThePreviousOne) {
  HeadlessApp h("compose_previous",
                ScriptWithKeys("Enter \"first\" Enter \"n1abc-12345\" Enter \"second\" Enter Enter \"third\" Enter"));
  ASSERT_TRUE(h.ok);
  StartQueue(h);
  for (int i = 0; i < 3; ++i) ComposeMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, 3);
  EXPECT_EQ(h.st.OutMessages[1], "         :first{1");
  EXPECT_EQ(h.st.OutMessages[2], "N1ABC-123:second{2");
  EXPECT_EQ(h.st.OutMessages[3], "N1ABC-123:third{3");
  EXPECT_EQ(h.st.OutMessagePointer, 1);
}

// K-82: the cancelled compose's row stays.
TEST(ComposeMessage, AnEmptyTextCancels) {
  HeadlessApp h("compose_cancel", ScriptWithKeys("\"N1ABC\" Enter \"kept\" Enter \"N2XYZ\" Enter Enter"));
  ASSERT_TRUE(h.ok);
  StartQueue(h);
  ComposeMessage(h.app);
  const std::vector<std::string> frames = h.Frames();
  ComposeMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, 1);
  EXPECT_EQ(h.st.OutMessages[1], "N1ABC    :kept{1");
  EXPECT_EQ(h.st.OutMessages[2], "");
  EXPECT_EQ(h.st.OutMessageNumber, 1);
  EXPECT_EQ(h.Frames(), frames);
  EXPECT_EQ(h.Row(23), "To N1ABC    :kept");
}

TEST(ComposeMessage, TheTextIsCutAt67AndTheNumberWrapsAfterNine) {
  const std::string text(70, 'y');
  HeadlessApp h("compose_wrap", ScriptWithKeys("\"N1ABC\" Enter \"" + text + "\" Enter"));
  ASSERT_TRUE(h.ok);
  h.st.OutMessageNumber = 9;
  h.st.OutMessageCount = 3;
  h.st.OutMessagePointer = 4;
  ComposeMessage(h.app);
  EXPECT_EQ(h.st.OutMessageNumber, 1);
  EXPECT_EQ(h.st.OutMessages[4], "N1ABC    :" + text.substr(0, 67) + "{1");
  EXPECT_EQ(h.st.OutMessagePointer, 4);
}

TEST(ComposeMessage, ATenthMessageIsRefused) {
  HeadlessApp h("compose_full");
  ASSERT_TRUE(h.ok);
  h.st.OutMessageCount = 9;
  h.st.InMessageCount = 2;
  ComposeMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, 9);
  EXPECT_EQ(h.Row(21), "*** Outgoing buffer is full.  Msg ignored. ***");
  EXPECT_TRUE(h.TxLines().empty());
}

TEST(MessageLines, TwoReceivedAndThreeOutgoing) {
  HeadlessApp h("lines_rows");
  ASSERT_TRUE(h.ok);
  h.st.OutMessages[1] = "N1ABC    *ACK* ";
  h.st.OutMessages[2] = "N1ABC    :second{2";
  h.st.OutMessages[3] = "N2XYZ    :third{3";
  h.st.OutMessageCount = 3;
  h.st.InMessages[1] = "N3QQQ    :first in{5";
  h.st.InMessages[2] = "N4RRR    :second in";
  h.st.InMessageCount = 2;
  ShowMessageLines(h.app);
  EXPECT_EQ(h.Row(18), "");
  EXPECT_EQ(h.Row(19), "To N1ABC    *ACK*");
  EXPECT_EQ(h.Row(20), "To N1ABC    :second");
  EXPECT_EQ(h.Row(21), "To N2XYZ    :third");
  EXPECT_EQ(h.Row(22), "Fm N3QQQ    :first in");
  EXPECT_EQ(h.Row(23), "Fm N4RRR    :second in");
  EXPECT_EQ(h.st.MapBottomY, 18 * 14);
  EXPECT_TRUE(h.st.MessagesShown);
  // The outgoing box, and the box around all message rows.
  EXPECT_EQ(h.app.scr.PixelAt(0, 18 * 14), 13);
  EXPECT_EQ(h.app.scr.PixelAt(638, 21 * 14), 13);
  EXPECT_EQ(h.app.scr.PixelAt(638, 23 * 14), 13);
  EXPECT_EQ(h.SoundLog(), std::vector<std::string>{"14:30:00.00 bell"});

  // Once shown, the received lines are not drawn again.
  h.app.scr.Locate(22, 1);
  h.app.scr.Print(std::string(80, ' '));
  ShowMessageLines(h.app);
  EXPECT_EQ(h.Row(22), "");
}

// D-84
TEST(MessageLines, MoreLinesThanTheScreenHoldsLeaveTheTopOnesOut) {
  HeadlessApp h("lines_overflow");
  ASSERT_TRUE(h.ok);
  for (int i = 1; i <= 9; ++i) h.st.OutMessages[static_cast<size_t>(i)] = "N1ABC    :out " + NumBare(i) + "{1";
  for (int i = 1; i <= 22; ++i) h.st.InMessages[static_cast<size_t>(i)] = "N2XYZ    :in " + NumBare(i);
  h.st.OutMessageCount = 9;
  h.st.InMessageCount = 22;
  ShowMessageLines(h.app);
  EXPECT_EQ(h.st.LastError, 0);
  EXPECT_EQ(h.Row(1), "To N1ABC    :out 9");
  EXPECT_EQ(h.Row(2), "Fm N2XYZ    :in 1");
  EXPECT_EQ(h.Row(23), "Fm N2XYZ    :in 22");
  EXPECT_EQ(h.Row(24), "");
  KillMessage(h.app);
  EXPECT_EQ(h.st.InMessageCount, 21);
  EXPECT_EQ(h.Row(3), "Fm N2XYZ    :in 2");
  EraseOutgoingMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, 8);
}

TEST(KillMessage, RemovesTheOldestReceivedMessage) {
  HeadlessApp h("kill");
  ASSERT_TRUE(h.ok);
  for (int i = 1; i <= 3; ++i) {
    h.st.InMessages[static_cast<size_t>(i)] = "N2XYZ    :in " + NumBare(i);
    h.st.InMessageTimes[static_cast<size_t>(i)] = i * 10;
  }
  h.st.InMessageCount = 3;
  ShowMessageLines(h.app);
  ASSERT_EQ(h.Row(21), "Fm N2XYZ    :in 1");
  KillMessage(h.app);
  EXPECT_EQ(h.st.InMessageCount, 2);
  EXPECT_EQ(h.st.InMessages[1], "N2XYZ    :in 2");
  EXPECT_EQ(h.st.InMessageTimes[1], 20);
  EXPECT_EQ(h.st.InMessages[2], "N2XYZ    :in 3");
  EXPECT_EQ(h.st.InMessageTimes[2], 30);
  EXPECT_EQ(h.Row(21), "");
  EXPECT_EQ(h.Row(22), "Fm N2XYZ    :in 2");
  EXPECT_EQ(h.Row(23), "Fm N2XYZ    :in 3");
  KillMessage(h.app);
  KillMessage(h.app);
  KillMessage(h.app);
  EXPECT_EQ(h.st.InMessageCount, 0);
}

struct EraseCase {
  const char* name;
  std::vector<std::string> queue;
  int pointer;
  int count_after;
  int pointer_after;
  std::vector<std::string> frames;  // sent by the erase
};

void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

class EraseTest : public ::testing::TestWithParam<EraseCase> {};

TEST_P(EraseTest, RemovesTheFirstOutgoingLine) {
  const EraseCase& c = GetParam();
  HeadlessApp h(std::string("erase_") + c.name);
  ASSERT_TRUE(h.ok);
  for (size_t i = 0; i < c.queue.size(); ++i) h.st.OutMessages[i + 1] = c.queue[i];
  h.st.OutMessageCount = static_cast<int>(c.queue.size());
  h.st.OutMessagePointer = c.pointer;
  h.st.OutMessageNumber = 4;
  EraseOutgoingMessage(h.app);
  EXPECT_EQ(h.st.OutMessageCount, c.count_after);
  EXPECT_EQ(h.st.OutMessagePointer, c.pointer_after);
  for (int i = 1; i <= c.count_after; ++i)
    EXPECT_EQ(h.st.OutMessages[static_cast<size_t>(i)], c.queue[static_cast<size_t>(i)]);
  EXPECT_EQ(h.st.OutMessages[static_cast<size_t>(c.count_after + 1)], "");
  EXPECT_EQ(h.st.OutMessageNumber, c.queue.empty() ? 0 : 4);
  EXPECT_EQ(h.Frames(), c.frames);
  EXPECT_EQ(h.Row(23 - c.count_after), "");
}

INSTANTIATE_TEST_SUITE_P(
    Queues, EraseTest,
    ::testing::Values(EraseCase{"being_sent", {"N1ABC    :a{1", "N1ABC    :b{2"}, 1, 1, 1, {"N1ABC    :b{2"}},
                      EraseCase{"acknowledged", {"N1ABC    *ACK* ", "N1ABC    :b{2"}, 2, 1, 1, {}},
                      EraseCase{"rejected_restarts", {"N1ABC    *REJ* ", "N1ABC    :b{2"}, 2, 1, 1, {"N1ABC    :b{2"}},
                      EraseCase{"only_line", {"N1ABC    :a{1"}, 1, 0, 1, {}},
                      EraseCase{"all_done", {"N1ABC    *ACK* ", "N1ABC    *ACK* "}, 3, 1, 2, {}},
                      EraseCase{"empty", {}, 1, 0, 0, {}}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

TEST(StartMessage, MakesTheLineDueNowAndTriesToSendIt) {
  HeadlessApp h("start_message");
  ASSERT_TRUE(h.ok);
  h.st.OutMessages[1] = "N1ABC    :a{1";
  h.st.OutMessageCount = 1;
  h.st.OutMessagePointer = 1;
  h.st.MessageHoldTime = kAt1430 - 5;  // an acknowledgement came 5 s ago
  h.st.TxIncrement = 30;
  StartMessage(h.app);
  EXPECT_TRUE(h.Frames().empty());
  EXPECT_EQ(h.st.LastMsgSent, kAt1430);
  EXPECT_EQ(h.st.MessagePeriod, 45);
  EXPECT_EQ(h.st.NextMessageTime, kAt1430 + 45);
  h.st.MessageHoldTime = 0;
  h.st.LastKey = "M";
  StartMessage(h.app);
  EXPECT_EQ(h.Frames(), std::vector<std::string>{"N1ABC    :a{1"});
  EXPECT_FLOAT_EQ(h.st.MessagePeriod, 30 * 0.96f);
}

}  // namespace
}  // namespace zolt
