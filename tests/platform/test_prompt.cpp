#include "platform/prompt.h"

#include <gtest/gtest.h>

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

TEST(Prompt, AnAnswerWithACommaIsAskedAgain) {
  TestApp t("prompt_redo", "key \"a,b\" Enter \"ab\" Enter\n");
  t.app().scr.Locate(10, 1);
  EXPECT_EQ(AskQuestion(t.pf(), "Path"), "ab");
  EXPECT_EQ(t.app().scr.RowText(10), "Path? a,b");
  EXPECT_EQ(t.app().scr.RowText(11), "?Redo from start");
  EXPECT_EQ(t.app().scr.RowText(12), "Path? ab");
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

TEST(Prompt, BoundedKeyWaitGivesNothingAfterItsTime) {
  TestApp t("prompt_bounded", "wait 60\n");
  const double start = t.pf().Monotonic();
  EXPECT_EQ(WaitForKeyFor(t.pf(), 20), "");
  EXPECT_DOUBLE_EQ(t.pf().Monotonic() - start, 20);
}

}  // namespace
}  // namespace zolt
