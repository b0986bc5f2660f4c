#include "platform/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

namespace zolt {
namespace {

TEST(Prompt, QuestionTrimsItsAnswerAndShowsTheQuestionMark) {
  TestApp t("prompt_trim", "key \" 2 \" Enter\n");
  t.app().scr.Locate(23, 1);
  EXPECT_EQ(AskQuestion(t.pf(), "Serial port"), "2");
  EXPECT_EQ(t.app().scr.RowText(23), "Serial port?  2");
  EXPECT_EQ(t.app().scr.CursorRow(), 24);  // Enter ends the line
}

TEST(Prompt, BackspaceEditsAndExtendedKeysAreIgnored) {
  TestApp t("prompt_edit", "key \"abx\" Backspace Left \"c\" F1 Enter\n");
  t.app().scr.Locate(23, 1);
  EXPECT_EQ(AskQuestion(t.pf(), "Call"), "abc");
  EXPECT_EQ(t.app().scr.RowText(23), "Call? abc");
}

// D-26
TEST(Prompt, AnAnswerWithACommaIsAskedAgainInItsPlace) {
  // The state dumps run while the question waits: after the refusal, and
  // after the first key of the new answer.
  TestApp t("prompt_redo", "key \"a,b\" Enter\nstate refused\nkey \"a\"\nstate typing\nkey \"b\" Enter\n");
  Screen& scr = t.app().scr;
  scr.PrintAt(11, 1, "the row below");
  std::vector<std::string> rows;
  t.pf().state_dumper = [&] {
    rows.push_back(scr.RowText(10));
    return std::string();
  };
  scr.Locate(10, 1);
  EXPECT_EQ(AskQuestion(t.pf(), "Path"), "ab");
  t.pf().state_dumper = nullptr;
  EXPECT_EQ(rows, (std::vector<std::string>{"Path? ?Redo from start", "Path? a"}));
  EXPECT_EQ(scr.RowText(10), "Path? ab");
  EXPECT_EQ(scr.RowText(11), "the row below");
  EXPECT_EQ(scr.CursorRow(), 11);
}

// D-26
TEST(Prompt, NoAnswerScrollsThePage) {
  // A question on row 25: a refused answer, a long one and the line end
  // after it leave the page where it was.
  TestApp t("prompt_row25", "key \"1,2\" Enter \"" + std::string(80, 'x') + "\" Enter\n");
  Screen& scr = t.app().scr;
  scr.PrintAt(1, 1, "top row");
  scr.PrintAt(24, 1, "row 24");
  scr.Locate(25, 1);
  EXPECT_EQ(AskQuestion(t.pf(), "Every"), std::string(73, 'x'));
  EXPECT_EQ(scr.RowText(1), "top row");
  EXPECT_EQ(scr.RowText(24), "row 24");
  EXPECT_EQ(scr.RowText(25), "Every? " + std::string(73, 'x'));
  EXPECT_EQ(scr.CursorRow(), 25);
  EXPECT_EQ(scr.CursorCol(), 1);
}

TEST(Prompt, WholeLineKeepsBlanksAndCommas) {
  TestApp t("prompt_line", "key \"  WIDE1-1,WIDE2-1 \" Enter\n");
  t.app().scr.Locate(23, 1);
  EXPECT_EQ(ReadWholeLine(t.pf(), "Enter new BText..."), "  WIDE1-1,WIDE2-1 ");
  EXPECT_EQ(t.app().scr.RowText(23), "Enter new BText...  WIDE1-1,WIDE2-1");
}

TEST(Prompt, TheClockMovesWhileAPromptWaits) {
  TestApp t("prompt_clock", "wait 30\nkey Enter\n");
  const double start = t.pf().Monotonic();
  EXPECT_EQ(AskQuestion(t.pf(), "Band"), "");
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 30);
}

// D-20
TEST(Prompt, TheTextCursorShowsWhileAnAnswerIsRead) {
  // The state dump runs while the prompt waits for its key.
  TestApp t("prompt_cursor", "state during\nkey Enter\nstate during\nkey Enter\nwait 5\n");
  std::vector<bool> during;
  t.pf().state_dumper = [&] {
    during.push_back(t.pf().TextCursorShown());
    return std::string();
  };
  EXPECT_FALSE(t.pf().TextCursorShown());
  EXPECT_EQ(AskQuestion(t.pf(), "Band"), "");
  EXPECT_FALSE(t.pf().TextCursorShown());
  EXPECT_EQ(ReadWholeLine(t.pf(), "Call "), "");
  EXPECT_FALSE(t.pf().TextCursorShown());
  EXPECT_EQ(during, (std::vector<bool>{true, true}));
  // A key wait outside a prompt shows none.
  EXPECT_EQ(WaitForKeyFor(t.pf(), 1), "");
  t.pf().state_dumper = nullptr;
}

TEST(Prompt, BoundedKeyWaitGivesNothingAfterItsTime) {
  TestApp t("prompt_bounded", "wait 60\n");
  const double start = t.pf().Monotonic();
  EXPECT_EQ(WaitForKeyFor(t.pf(), 20), "");
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 20);
}

}  // namespace
}  // namespace zolt
