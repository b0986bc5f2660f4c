// The command-mode conversations read the TNC by the form of what it says:
// its answers are passed over wherever they come, anything else is heard,
// and an answer that shows a lost setting is a restart, answered with the
// whole list in the same stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/path.h"
#include "support/test_app.h"
#include "text/text.h"
#include "tnc/control.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

// No beacon falls due during these tests: each visit is the test's own.
void NoBeaconDue(TestApp& t) { t.st().NextBeaconTime = 1e9f; }

tnc2::Tnc& Sim(TestApp& t) { return *dynamic_cast<InjectLink*>(t.pf().Port(1))->Simulator(); }

int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// D-120
TEST(TakeTncAnswer, AnswersAreKnownByTheirFormNotByWhenTheyCome) {
  struct Case {
    const char* line;
    bool answer;
  } const cases[] = {
      {"MRPT     was ON", true},
      {"BTEXT    was", true},
      {"MYALIAS  was RELAY", true},
      {"cmd:ECHO     was OFF", true},
      {"?EH", true},
      {"?bad", true},
      {"?too many", true},
      {"Link state is: DISCONNECTED", true},
      {"UNPROTO  ZOLT VIA RELAY", true},
      {"AB>BEACON:hello", false},
      {"N0CALL>BEACON:was it", false},
      {"hello there", false},
      {"was ON", false},
      {"cmd:K6TWP>BEACON:digi", false},
  };
  for (const Case& c : cases) {
    TestApp t("answer_forms", "wait 20\n", "tnc raw\n");
    t.OpenTnc();
    // Right after a conversation, when answers used to be expected.
    TncSendLine(t.app(), "conv");
    dynamic_cast<InjectLink*>(t.pf().Port(1))->Inject(std::string(c.line) + "\r\n");
    ReadTncLine(t.app(), 1);
    EXPECT_EQ(TakeTncAnswer(t.app()), c.answer) << c.line;
    // None of them is a restart.
    const std::vector<std::string> tx = t.TxLines();
    EXPECT_EQ(Count(tx, "Echo off\\r"), 0) << c.line;
  }
}

// The TNC restarted and its sign-on was lost on the line: the visit's answer
// shows its fresh call, and the list goes again before the visit ends.
// D-121
TEST(TncCommandVisit, AFreshCallInTheAnswerIsARestartAnsweredWithTheList) {
  TestApp t("visit_lost_call", "wait 60\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0ZLT";
  NoBeaconDue(t);
  InitTnc(t.app(), "RELAY");
  Sim(t).Restart();
  Sim(t).TakeOutput();
  TncCommandVisit(t.app());
  const std::vector<std::string> tx = t.TxLines();
  EXPECT_EQ(Count(tx, "Echo off\\r"), 2);
  EXPECT_EQ(Sim(t).Setting("UNPROTO"), "ZOLT VIA RELAY");
  EXPECT_EQ(Sim(t).Setting("MYCALL"), "N0ZLT");
  EXPECT_FALSE(Sim(t).InCommandMode());
  EXPECT_NE(t.app().scr.RowText(2).find("{TNC restarted}"), std::string::npos) << t.app().scr.RowText(2);
  // The frame after the visit has the call and the path.
  TncSendLine(t.app(), "@151430/hello");
  ASSERT_FALSE(Sim(t).SentFrames().empty());
  EXPECT_EQ(Sim(t).SentFrames().back().source, "N0ZLT");
  EXPECT_EQ(Sim(t).SentFrames().back().path, std::vector<std::string>{"RELAY"});
}

// D-121
TEST(QueryPath, TheFreshUnprotoOfARestartedTncIsSetAgainAndAskedAgain) {
  TestApp t("path_lost_unproto", "wait 60\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0ZLT";
  t.st().ViaPath = "WIDE";
  InitTnc(t.app(), "WIDE");
  Sim(t).Restart();
  Sim(t).TakeOutput();
  TncEnterCommandMode(t.app());
  EXPECT_GT(QueryPath(t.app()), 0);
  TncLeaveCommandMode(t.app());
  EXPECT_EQ(t.st().ViaPath, "WIDE");
  EXPECT_EQ(Sim(t).Setting("UNPROTO"), "ZOLT VIA WIDE");
  EXPECT_EQ(Count(t.TxLines(), "Echo off\\r"), 2);
}

// A TNC-2 prints what it hears in command mode: a frame just before the
// answer to "UN " is no answer, and reaches the received-line handler.
// D-105
TEST(QueryPath, AFrameHeardBeforeTheAnswerIsHandedOn) {
  TestApp t("path_frame_first",
            "rxraw \"cmd:\"\nwait 0.5\n"
            "rxraw \"W1ABC>BEACON:hi there\\r\\nUNPROTO  ZOLT VIA WIDE\\r\\ncmd:\"\nwait 20\n",
            "tnc raw\n");
  t.OpenTnc();
  t.st().ViaPath = "RELAY";
  ASSERT_TRUE(TncEnterCommandMode(t.app()));
  EXPECT_GT(QueryPath(t.app()), 0);
  EXPECT_EQ(t.st().ViaPath, "WIDE");
  TncLeaveCommandMode(t.app());
  ReadTncLine(t.app(), 1);
  EXPECT_FALSE(TakeTncAnswer(t.app()));
  EXPECT_EQ(t.st().WorkText, "W1ABC>BEACON:hi there");
}

// The path typed in the terminal mode is the operator's: CQ there is no
// restart.
// D-121
TEST(QueryPath, AnUnprotoTheOperatorSetIsNoRestart) {
  TestApp t("path_operator_cq", "wait 60\n");
  t.OpenTnc();
  InitTnc(t.app(), "RELAY");
  t.app().tnc.path_known = false;  // as the terminal mode leaves it
  Sim(t).FromHost("\x03UN CQ\rconv\r");
  Sim(t).TakeOutput();
  TncEnterCommandMode(t.app());
  EXPECT_EQ(QueryPath(t.app()), 0);
  TncLeaveCommandMode(t.app());
  EXPECT_EQ(Count(t.TxLines(), "Echo off\\r"), 1);
}

// After a restart the list sets the beacon text again, so that the TNC
// left to itself after Q still beacons the latest position.
// D-122
TEST(InitTnc, TheBeaconTextGoesAgainAfterARestart) {
  TestApp t("restart_bt", "wait 120\n", "tnc sim pace=tnc2\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0ZLT";
  NoBeaconDue(t);
  InitTnc(t.app(), "RELAY");
  const std::string bt = "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only";
  t.st().PendingTncCommand = bt;
  TncCommandVisit(t.app());
  WaitSeconds(t.app(), 2);
  ASSERT_EQ(Sim(t).Setting("BTEXT"), From(bt, 4));
  Sim(t).Restart();
  ASSERT_EQ(Sim(t).Setting("BTEXT"), "");
  // The received-line handler reads the sign-on and its prompt.
  for (int i = 0; i < 10 && Count(t.TxLines(), "Echo off\\r") < 2; ++i) {
    ReadTncLine(t.app(), 1);
    TakeTncAnswer(t.app());
  }
  EXPECT_EQ(Count(t.TxLines(), "Echo off\\r"), 2);
  WaitSeconds(t.app(), 3);
  EXPECT_EQ(Sim(t).Setting("BTEXT"), From(bt, 4));
  EXPECT_EQ(Sim(t).Setting("MYCALL"), "N0ZLT");
  EXPECT_FALSE(Sim(t).InCommandMode());
  // Nothing of it went on the air.
  for (const tnc2::SentFrame& frame : Sim(t).SentFrames()) ADD_FAILURE() << frame.text;
}

}  // namespace
}  // namespace zolt
