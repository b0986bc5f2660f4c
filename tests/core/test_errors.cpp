#include <gtest/gtest.h>

#include "core/errors.h"
#include "platform/disk.h"
#include "support/test_app.h"

namespace zolt {
namespace {

std::string NoticeRow(TestApp& t, int row = 2) { return t.app().scr.RowText(row); }

TEST(ErrorHandler, NoticesAndAnswers) {
  struct Case {
    int number;
    const char* notice;   // from row 2, column 60
    const char* wrapped;  // what runs on into row 3 past column 80
    ErrorAction action;
  };
  const Case cases[] = {
      {57, "  I/O-error-User-", "", ErrorAction::Repeat},     {69, "  Comm-buffer-overflo", "w", ErrorAction::Repeat},
      {53, "MAP.LST-NotFound", "", ErrorAction::Skip},        {52, "MAP.LST-Bad#", "", ErrorAction::Skip},
      {64, "MAP.LST-BadName", "", ErrorAction::Skip},         {62, "", "", ErrorAction::Skip},
      {kNoFolder, "MAP.LST-NoFolder", "", ErrorAction::Skip},
  };
  for (const Case& c : cases) {
    TestApp t("errors_notice");
    t.st().OpenFileName = "MAP.LST";
    EXPECT_EQ(ErrorHandler(t.app(), c.number), c.action) << c.number;
    EXPECT_EQ(t.st().LastError, c.number);
    const std::string row = NoticeRow(t);
    EXPECT_EQ(row.size() >= 59 ? row.substr(59) : "", c.notice) << c.number;
    EXPECT_EQ(NoticeRow(t, 3), c.wrapped) << c.number;
  }
}

// A notice at row 2, column 60 replaces the one before it whole, rather
// than leaving its tail ("I/O-error-User-ng}").
// D-130
TEST(ErrorHandler, ANoticeClearsTheNoticeBeforeIt) {
  TestApp t("errors_over");
  ShowNotice(t.app(), "{TNC not responding}");
  EXPECT_EQ(NoticeRow(t).substr(59), "{TNC not responding}");
  ErrorHandler(t.app(), 57);
  EXPECT_EQ(NoticeRow(t).substr(59), "  I/O-error-User-");
  t.st().OpenFileName = "A";
  ErrorHandler(t.app(), 53);
  EXPECT_EQ(NoticeRow(t).substr(59), "A-NotFound");
  ClearNotice(t.app());
  EXPECT_EQ(NoticeRow(t), "");
}

// The configuration file's notice when its folder cannot be made fills the
// notice place exactly.
TEST(ErrorHandler, NoFolderNoticeOfTheConfigurationFits) {
  TestApp t("errors_no_folder");
  t.st().OpenFileName = "\\CFIG108.ZOL";
  EXPECT_EQ(ErrorHandler(t.app(), kNoFolder), ErrorAction::Skip);
  EXPECT_EQ(NoticeRow(t).substr(59), "\\CFIG108.ZOL-NoFolder");
  EXPECT_EQ(NoticeRow(t, 3), "");
}

TEST(ErrorHandler, ANoticeLeavesTheRestOfTheScreen) {
  TestApp t("errors_keep");
  t.app().scr.Locate(2, 1);
  t.app().scr.Print("Lat  38 30.00N");
  t.st().OpenFileName = "X";
  ErrorHandler(t.app(), 53);
  EXPECT_EQ(NoticeRow(t).substr(0, 14), "Lat  38 30.00N");
  // The file notices end their line: the cursor is on the next row.
  EXPECT_EQ(t.app().scr.CursorRow(), 3);
  EXPECT_EQ(t.app().scr.CursorCol(), 1);
}

TEST(ErrorHandler, UnknownNumberTakesTheCrashExit) {
  for (int number : {2, 5, 6, 99, 255}) {
    TestApp t("errors_crash", "key Enter\n");
    t.OpenTnc();
    int status = 0;
    try {
      ErrorHandler(t.app(), number);
      ADD_FAILURE() << "the crash exit returned for " << number;
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_NE(status, 0);
    EXPECT_EQ(t.pf().Port(1), nullptr) << "the ports are closed first";
    const std::string screen = t.app().scr.SnapshotText();
    EXPECT_NE(screen.find("Error I cant fix. Number = " + std::string(number < 0 ? "" : " ") + std::to_string(number)),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Program crashed.  Sorry.  Hit RETURN to return to DOS?"), std::string::npos);
    EXPECT_EQ(screen.find("SYNTAX-error") != std::string::npos, number == 2) << number;
  }
}

// D-133
TEST(ErrorHandler, CrashExitEndedBeforeEnterIsStillACrash) {
  TestApp t("errors_no_enter");
  try {
    ErrorHandler(t.app(), 99);
    ADD_FAILURE();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
}

TEST(ErrorHandler, CrashExitWaitsForEnter) {
  // Other keys are typed into the answer; only Enter ends the program.
  TestApp t("errors_enter", "key \"x\" Esc\nwait 5\nsnap before\nkey Enter\n");
  EXPECT_THROW(ErrorHandler(t.app(), 99), ProgramExit);
  EXPECT_TRUE(t.pf().Failure().empty());
}

}  // namespace
}  // namespace zolt
