#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"
#include "text/text.h"
#include "tnc/control.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

TEST(ReadTncLine, JoinsPiecesAndDropsTheLineFeedOfThePreviousLine) {
  TestApp t("readline_pieces", "rxraw \"N0CALL>BEA\"\nwait 0.5\nrxraw \"CON:hello\\r\\nW1AW>ID:x\\r\"\nwait 5\n");
  t.OpenTnc();
  ReadTncLine(t.app(), 1);
  EXPECT_EQ(t.st().WorkText, "N0CALL>BEACON:hello");
  ReadTncLine(t.app(), 1);
  EXPECT_EQ(t.st().WorkText, "W1AW>ID:x");
  EXPECT_EQ(t.st().PortBuffer, "");
}

TEST(ReadTncLine, TimeOutReturnsThePartialLineAfterOneSecond) {
  TestApp t("readline_timeout", "rxraw \"\\x01\\x02  no end\"\nwait 10\n", "tnc raw\n");
  t.OpenTnc();
  const double start = t.pf().Monotonic();
  ReadTncLine(t.app(), 1);
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 1.0);
  // Leading characters below the blank go, leading blanks stay.
  EXPECT_EQ(t.st().WorkText, "  no end");
  ReadTncLine(t.app(), 1);  // nothing more arrives
  EXPECT_EQ(t.st().WorkText, "");
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 2.0);
}

TEST(ReadTncLine, BinaryAndOverlongInputStillReturnsWithinItsTimeOut) {
  std::string flood = "rxraw \"";
  for (int i = 0; i < 4000; ++i) flood += "\\xFF\\x00A";
  flood += "\"\nwait 30\n";
  TestApp t("readline_flood", flood, "tnc raw\n");
  t.OpenTnc();
  const double start = t.pf().Monotonic();
  ReadTncLine(t.app(), 1);
  EXPECT_LE(t.pf().Monotonic() - start, 1.0);
  // Longer than any line kept: cut where the bound falls.
  EXPECT_EQ(t.st().WorkText.size(), LineBuffer::kLongestLine);
}

// D-31
TEST(ReadTncLine, TheRestOfACutLineIsPassedOverAReadAtATime) {
  // 20,000 bytes with no line end, then a line: the cut line comes at once,
  // the rest of it is passed over as an empty line for each read of it
  // without waiting out the second, and the line after it is whole.
  const std::string script =
      "rxraw \"" + std::string(20000, 'x') + "\"\nwait 1.5\nrxraw \"tail\\rK1AAA>BEACON:hi\\r\"\nwait 5\n";
  TestApp t("readline_cut", script, "tnc raw\n");
  t.OpenTnc();
  const double start = t.pf().Monotonic();
  ReadTncLine(t.app(), 1);
  EXPECT_EQ(t.st().WorkText, std::string(LineBuffer::kLongestLine, 'x'));
  EXPECT_EQ(t.pf().Monotonic() - start, 0);
  ReadTncLine(t.app(), 1);
  EXPECT_EQ(t.st().WorkText, "");
  EXPECT_EQ(t.pf().Monotonic() - start, 0);
  EXPECT_LE(t.st().PortBuffer.View().size(), LineBuffer::kLongestLine);
  ReadTncLine(t.app(), 1);  // nothing waits: the second is waited out
  EXPECT_EQ(t.st().WorkText, "");
  ReadTncLine(t.app(), 1);
  EXPECT_EQ(t.st().WorkText, "K1AAA>BEACON:hi");
}

// D-31
TEST(TncCommandVisit, FramesHeardMeanwhileAreKeptUpToABound) {
  // 50,000 frames printed by a TNC during the visit (a flood): the first
  // 256 wait for the received-line handler, the rest are lost, and the
  // visit holds no more than that.
  std::string flood = "rxraw \"";
  for (int i = 0; i < 50000; ++i) flood += "K1ABC>ZOLT:" + std::to_string(i) + "\\r";
  TestApp t("visit_flood", flood + "\"\nwait 10\n", "tnc raw\n");
  t.OpenTnc();
  TncCommandVisit(t.app());
  std::vector<std::string> held;
  for (std::string line; t.st().PortBuffer.TakeLine(&line);) held.push_back(line);
  ASSERT_EQ(held.size(), 256u);
  EXPECT_EQ(held.front(), "K1ABC>ZOLT:0");
  EXPECT_EQ(held.back(), "K1ABC>ZOLT:255");
}

// K-106
TEST(WaitSeconds, WaitsTheWholeTimeAgainAfterMidnight) {
  TestApp t("wait_midnight", "wait 10\n", "clock 2026-06-30 23:59:59\n");
  const double start = t.pf().Monotonic();
  WaitSeconds(t.app(), 1.5);
  // 1 s up to midnight, then the full 1.5 s counted from midnight.
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 2.5);
  EXPECT_EQ(t.pf().DateText(), "07-01-2026");
}

TEST(WaitSeconds, ShortPausesEndOnTheirHundredth) {
  TestApp t("wait_short", "wait 10\n");
  const double start = t.pf().Monotonic();
  for (int i = 0; i < 15; ++i) WaitSeconds(t.app(), 0.05);
  EXPECT_NEAR(t.pf().Monotonic() - start, 0.75, 1e-9);
}

TEST(TncCommandVisit, AgainstTheSimulatorSendsItsCommandsWithoutANotice) {
  TestApp t("visit_sim", "wait 20\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  t.st().PendingTncCommand = "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only";
  TncCommandVisit(t.app());
  EXPECT_EQ(t.st().PendingTncCommand, "");
  EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}"), std::string::npos);
  const std::vector<std::string> expected = {"\\x03", "MYCALL N0CALL\\r", "D\\r",
                                             "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only\\r", "conv\\r"};
  EXPECT_EQ(t.TxLines(), expected);
  EXPECT_EQ(t.pf().Port(1)->IsUp(), true);
}

// D-119
TEST(TncCommandVisit, ASilentTncIsReportedAndStillSentItsCommands) {
  TestApp t("visit_silent", "wait 20\n", "tnc raw\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  TncCommandVisit(t.app());
  EXPECT_EQ(t.app().scr.RowText(2).substr(59), "{TNC not responding}");
  // The empty answer to Ctrl-C is followed by a carriage return and a second read.
  const std::vector<std::string> expected = {"\\x03", "\\r", "MYCALL N0CALL\\r", "D\\r", "conv\\r"};
  EXPECT_EQ(t.TxLines(), expected);
}

TEST(TncCommandVisit, PromptWithTextBeforeItCountsButNotWithTextAfter) {
  struct Case {
    const char* answer;
    bool notice;
  };
  for (const Case& c : {Case{"W1AW>BEACON:hi cmd:", false}, Case{"cmd: ", true}, Case{"cmd:", false}}) {
    TestApp t("visit_prompt", std::string("rxraw \"") + c.answer + "\"\nwait 20\n", "tnc raw\n");
    t.OpenTnc();
    TncCommandVisit(t.app());
    EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}") != std::string::npos, c.notice) << c.answer;
  }
}

// On a busy channel a frame often follows the prompt on the same line, and
// others come while the commands are answered. The TNC did answer; the
// frames reach the received-line handler whole, and the answers stay in step
// with the commands instead of showing up as heard lines.
// D-112
TEST(TncCommandVisit, FramesHeardDuringTheVisitAreKeptAndTheAnswersStayInStep) {
  TestApp t("visit_busy",
            "wait 0.5\nrx W6FRY>ZOLT:!3745.00N/12225.00W/ferry\nwait 0.7\nrx K6TWP>BEACON:digi\nwait 20\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  t.st().PendingTncCommand = "BT @151430/3745.00N/12225.00W/ZOLT off. TNC only";
  // Echo off, as the initialisation list leaves it.
  tnc2::Tnc& tnc = *dynamic_cast<InjectLink*>(t.pf().Port(1))->Simulator();
  tnc.FromHost(
      "\x03"
      "Echo off\rconv\r");
  tnc.TakeOutput();
  TncCommandVisit(t.app());
  EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}"), std::string::npos) << t.app().scr.RowText(2);
  // What the received-line handler reads next: the two frames, nothing else.
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    ReadTncLine(t.app(), 1);
    if (!TakeTncAnswer(t.app()) && !t.st().WorkText.empty()) lines.push_back(t.st().WorkText);
  }
  const std::vector<std::string> expected = {"W6FRY>ZOLT:!3745.00N/12225.00W/ferry", "K6TWP>BEACON:digi"};
  EXPECT_EQ(lines, expected);
}

// A frame still arriving when an answer's time is up (its prompt printed
// before it) is the TNC answering: the part that came stays at the port,
// and the received-line handler reads the frame whole once the rest is in.
TEST(TncCommandVisit, AFrameCutOffByTheTimeLimitIsReadWholeAfterTheVisit) {
  TestApp t("visit_cut_frame", "rxraw \"cmd:W6FRY>ZOLT:!3745.00N\"\nwait 5\nrxraw \"/12225.00W/ferry\\r\"\nwait 20\n",
            "tnc raw\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  TncCommandVisit(t.app());
  EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}"), std::string::npos) << t.app().scr.RowText(2);
  WaitSeconds(t.app(), 4);
  ReadTncLine(t.app(), 1);
  EXPECT_FALSE(TakeTncAnswer(t.app()));
  EXPECT_EQ(t.st().WorkText, "W6FRY>ZOLT:!3745.00N/12225.00W/ferry");
}

// Tab just before a beacon's visit: the answers to the list still wait when
// the visit begins, and are not taken for the answer to its Ctrl-C.
TEST(TncCommandVisit, RightAfterTabTheListsAnswersAreNotTakenForThePrompt) {
  TestApp t("visit_after_tab", "wait 0.2\nrx W6FRY>ZOLT:!3745.00N/12225.00W/ferry\nwait 20\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  InitTnc(t.app(), "RELAY");
  TncCommandVisit(t.app());
  EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}"), std::string::npos) << t.app().scr.RowText(2);
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) {
    ReadTncLine(t.app(), 1);
    if (!TakeTncAnswer(t.app()) && !t.st().WorkText.empty()) lines.push_back(t.st().WorkText);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"W6FRY>ZOLT:!3745.00N/12225.00W/ferry"});
}

// After Tab the TNC answers every command of the list; those answers are
// not something heard, and never reach row 25 or the lists. ZOLT reads them
// as they come, each before the next command.
// D-112
TEST(InitTnc, TheAnswersToTheListAreNotTakenForHeardLines) {
  TestApp t("init_answers", "wait 0.3\nrx K6TWP>BEACON:digi\nwait 20\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  InitTnc(t.app(), "RELAY");
  EXPECT_EQ(dynamic_cast<InjectLink*>(t.pf().Port(1))->Simulator()->Commands().size(), 18u);  // the list and its "conv"
  std::vector<std::string> lines;
  int answers = 0;
  for (int i = 0; i < 30 && (TncBytesWaiting(t.app()) || t.st().PortBuffer.HasLineEnd()); ++i) {
    ReadTncLine(t.app(), 1);
    if (TakeTncAnswer(t.app())) {
      ++answers;
    } else if (!t.st().WorkText.empty()) {
      lines.push_back(t.st().WorkText);
    }
  }
  EXPECT_EQ(answers, 0);  // all read during the list
  EXPECT_EQ(lines, std::vector<std::string>{"K6TWP>BEACON:digi"});
}

// A TNC that restarts on a line that stays open comes up in command mode and
// prints its prompt unasked: it is initialised again, with a notice. A
// prompt with a frame behind it, or one that answers ZOLT's own commands, is
// no restart.
// D-111
TEST(TakeTncAnswer, AnUnaskedPromptWithNothingAfterItIsARestart) {
  struct Case {
    const char* arrives;
    bool restart;
  };
  for (const Case& c :
       {Case{"cmd:", true}, Case{"\\r\\ncmd:", true}, Case{"cmd:W6FRY>ZOLT:hi\\r", false}, Case{"cmd: ", false}}) {
    TestApp t("restart_prompt", std::string("wait 10\nrxraw \"") + c.arrives + "\"\nwait 20\n", "tnc raw\n");
    t.OpenTnc();
    t.st().MyCallTrimmed = "N0CALL";
    t.pf().Wait(12, kWakeOnLink);
    ASSERT_TRUE(TncBytesWaiting(t.app())) << c.arrives;
    bool restarted = false;
    for (int i = 0; i < 3; ++i) {
      ReadTncLine(t.app(), 1);
      restarted |= TakeTncAnswer(t.app()) && t.st().WorkText.empty();
    }
    const auto tx = t.TxLines();
    const bool init_sent = std::find(tx.begin(), tx.end(), "Echo off\\r") != tx.end();
    EXPECT_EQ(init_sent, c.restart) << c.arrives;
    EXPECT_EQ(restarted, c.restart) << c.arrives;
    EXPECT_EQ(t.app().scr.RowText(2).find("{TNC restarted}") != std::string::npos, c.restart) << c.arrives;
  }
  // The prompts of ZOLT's own visit are expected, whatever comes after them.
  TestApp t("restart_own_visit", "wait 20\n", "tnc raw\n");
  t.OpenTnc();
  TncSend(t.app(), "\x03");
  t.pf().Port(1)->ReadAll();
  dynamic_cast<InjectLink*>(t.pf().Port(1))->Inject("cmd:");
  TncSendLine(t.app(), "conv");
  ReadTncLine(t.app(), 1);
  EXPECT_TRUE(TakeTncAnswer(t.app()));
  const auto tx = t.TxLines();
  EXPECT_EQ(std::find(tx.begin(), tx.end(), "Echo off\\r"), tx.end());
}

TEST(TncCommandVisit, NoNoticeOnTheReducedDisplay) {
  TestApp t("visit_reduced", "wait 20\n", "tnc raw\n");
  t.OpenTnc();
  t.st().FullDisplay = false;
  TncCommandVisit(t.app());
  EXPECT_EQ(t.app().scr.RowText(2).find("{TNC not responding}"), std::string::npos);
}

TEST(InitTnc, EmptyPathSendsNothingAfterVia) {
  TestApp t("init_empty_path", "wait 5\n");
  t.OpenTnc();
  InitTnc(t.app(), "");
  const auto tx = t.TxLines();
  EXPECT_NE(std::find(tx.begin(), tx.end(), "UN ZOLT via \\r"), tx.end());
  EXPECT_EQ(t.app().scr.RowText(23), "");  // the notice is blanked again
}

// A fresh TNC-2 refuses SCRn, cuts frames at 96 characters and calls itself
// NOCALL: the list leaves it with no screen length, no frame length limit
// and the operator's call before the first frame goes out.
// D-113, K-109
TEST(InitTnc, LeavesAFreshTncWithTheOwnCallAndNoLineLimits) {
  TestApp t("init_fresh_tnc", "wait 5\n");
  t.OpenTnc();
  t.st().MyCallTrimmed = "N0CALL";
  InitTnc(t.app(), "RELAY");
  const std::string beacon = "!3745.00N/12225.00W/" + std::string(100, 'b');
  TncSendLine(t.app(), beacon);
  auto* link = dynamic_cast<InjectLink*>(t.pf().Port(1));
  ASSERT_TRUE(link && link->Simulator());
  const tnc2::Tnc& tnc = *link->Simulator();
  EXPECT_EQ(tnc.Setting("SCREENLN"), "0");
  EXPECT_EQ(tnc.Setting("PACLEN"), "0");
  EXPECT_EQ(tnc.Setting("MYCALL"), "N0CALL");
  ASSERT_EQ(tnc.SentFrames().size(), 1u);
  EXPECT_EQ(tnc.SentFrames()[0].source, "N0CALL");
  EXPECT_EQ(tnc.SentFrames()[0].text, beacon);
  for (const std::string& command : tnc.Commands()) EXPECT_NE(Upper(command).rfind("SCRN", 0), 0u) << command;
  // K-109: CR is left at the TNC's default; no command of the list sets it.
  for (const std::string& command : tnc.Commands()) EXPECT_NE(Upper(command).rfind("CR ", 0), 0u) << command;
}

TEST(FlushPort, DiscardsWhatThePortHolds) {
  TestApp t("flush", "rxraw \"partial\"\nwait 1\n", "tnc raw\n");
  t.OpenTnc();
  t.st().PortBuffer = "left over";
  t.pf().Wait(0.5);
  FlushPort(t.app());
  EXPECT_EQ(t.st().PortBuffer, "");
  EXPECT_EQ(t.pf().Port(1)->BytesWaiting(), 0);
}

}  // namespace
}  // namespace zolt
