// A new operator's setup is kept: the first start writes the configuration
// file from the answers and again at the first home position, a second
// start in the same folder asks nothing, and afterwards only Ctrl-C S
// writes the file, the quit screen reminding the operator of what is not
// saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

const char* const kQuestions = "key \"n0call\" Enter Enter Enter Enter\nwait 2\n";
// The correction dialogue after Ins: course, speed, comment, time, and "Y".
const char* const kHomeAtCursor = "key Ins Enter Enter Enter Enter \"Y\" Enter\nwait 1\n";
const char* const kUnsavedRow = "Settings not saved in \\CFIG108.ZOL: go back and use CTRL-C S to keep them.";

// The file as the first start's questions leave it: the default area of the
// map list (37.8 N, 122.4 W, 64 miles), COM1: at 9600 baud, VHF.
const std::string kAnswered =
    "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit\r\nCOM1:\r\nTNC\r\n9600\r\n 0 \r\n"
    " 37.8 \r\n 122.4 \r\n 64 \r\n\r\n\r\nRELAY\r\n\r\n 0 \r\n";

std::string Line(const std::string& file, int number) {
  size_t at = 0;
  for (int i = 1; i < number; ++i) at = file.find("\r\n", at) + 2;
  return file.substr(at, file.find("\r\n", at) - at);
}

// D-48
TEST(SetupKept, TheFirstStartWritesTheAnswersAndTheHomeAndTheSecondStartAsksNothing) {
  ScenarioRun first =
      RunScenarioText(std::string("start\n") + kQuestions + "state answered\n" + "key Up Up Left\n" + kHomeAtCursor +
                          "state home\n" + "key \"q\" \"q\" Enter\nwait 1\nsnap quit\nkey Enter\nwait 1\n",
                      "setup_kept");
  ASSERT_EQ(first.status, 0) << first.errors;
  const auto home = first.State("home");
  ASSERT_EQ(home.at("OwnPositionUnset"), "0");
  const std::string own = home.at("PositList[0]");
  ASSERT_NE(own.find("/Default Posit"), std::string::npos) << own;
  ASSERT_EQ(own.find("0000.00N"), std::string::npos) << own;
  // The file holds the home put on the map, and nothing is left to save.
  const std::string file = first.ReadFile("CFIG108.ZOL");
  EXPECT_EQ(Line(file, 1), own);
  EXPECT_EQ(Line(file, 2), "COM1:");
  EXPECT_EQ(Row(first.Snap("quit"), 12), "");

  ScenarioOptions same_folder;
  same_folder.keep_dir = true;
  ScenarioRun second =
      RunScenarioText("clock 2026-06-16 09:00:00\nstart\nwait 2\nsnap s\nstate s\n", "setup_kept", same_folder);
  ASSERT_EQ(second.status, 0) << second.errors;
  const auto state = second.State("s");
  EXPECT_EQ(state.at("OwnPositionUnset"), "0");
  EXPECT_EQ(state.at("MyCall"), "N0CALL   ");
  // The same home, with the new start's stamp in columns 11-16.
  EXPECT_EQ(state.at("PositList[0]"), own.substr(0, 10) + "160900" + own.substr(16));
  const auto shown = second.Snap("s");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Row(shown, row).find("CALLSIGN"), std::string::npos) << row;
    EXPECT_EQ(Row(shown, row).find("NotFound"), std::string::npos) << row;
  }
}

TEST(SetupKept, TheAnswersAreWrittenAsSoonAsTheQuestionsEnd) {
  ScenarioRun run = RunScenarioText(std::string("start\n") + kQuestions, "setup_answers");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.ReadFile("CFIG108.ZOL"), kAnswered);
}

// The home typed with Ctrl-F is the first home as well.
TEST(SetupKept, AHomeTypedWithCtrlFIsWrittenToo) {
  ScenarioRun run = RunScenarioText(std::string("start\n") + kQuestions +
                                        "key Ctrl-F \"3900.00N\" Enter \"10400.00W\" Enter Enter Enter Enter Enter "
                                        "\"Y\" Enter\nwait 1\nstate s\n",
                                    "setup_typed_home");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("s").at("OwnPositionUnset"), "0");
  EXPECT_EQ(Line(run.ReadFile("CFIG108.ZOL"), 1), "N0CALL    151430 +151430/3900.00N/10400.00W/Default Posit");
}

// A file that is there is the operator's: the first start's writes never
// replace one they did not make.
// D-48
TEST(SetupKept, AFileThatIsThereIsNeverReplacedWithoutTheOperatorsSave) {
  struct Case {
    const char* name;
    std::string script;
    std::string file;  // CFIG108.ZOL at the end
  };
  const std::string short_file = "W1AW      010000 +010000/4138.00N/07243.00W/x\r\nCOM1:\r\n";
  const std::string other = "K1ZZ      010000 +010000/4138.00N/07243.00W/x\r\nCOM2:\r\n";
  const std::vector<Case> cases = {
      // Too short to read: the questions are asked, the file left as it is,
      // also at the home position.
      {"short",
       "file \\CFIG108.ZOL\nW1AW      010000 +010000/4138.00N/07243.00W/x\nCOM1:\nend\nstart\n"
       "key Enter Enter Enter\nwait 2\n" +
           std::string(kHomeAtCursor),
       short_file},
      // Written by someone else after the first start's own: the home is not
      // written over it.
      {"other",
       std::string("start\n") + kQuestions +
           "file \\CFIG108.ZOL\nK1ZZ      010000 +010000/4138.00N/07243.00W/x\nCOM2:\nend\n" + kHomeAtCursor,
       other},
      // Ctrl-C S ends the first start's writes: the home after it waits for
      // the next S.
      {"saved", std::string("start\n") + kQuestions + "key Ctrl-C \"s\" Enter\nwait 1\n" + kHomeAtCursor, kAnswered},
  };
  for (const Case& c : cases) {
    ScenarioRun run = RunScenarioText(c.script + "state s\n", std::string("setup_kept_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(run.State("s").at("OwnPositionUnset"), "0") << c.name;
    EXPECT_EQ(run.ReadFile("CFIG108.ZOL"), c.file) << c.name;
  }
}

// A new own position typed with Ctrl-F, and the dialogue after it.
const char* const kTypedHome =
    "key Ctrl-F \"3900.00N\" Enter \"10400.00W\" Enter Enter Enter Enter Enter \"Y\" Enter\nwait 1\n";

// D-48
TEST(SetupKept, AfterTheFirstStartOnlyCtrlCSWritesAndTheQuitScreenSaysWhatIsNotSaved) {
  struct Case {
    const char* name;
    std::string keys;  // after a start from the file
    bool reminded;
  };
  const std::vector<Case> cases = {
      {"unchanged", "", false},
      // The map view moves all the time: it is saved by Ctrl-C S but not
      // reminded of.
      {"zoomed", "key PgDn\nwait 1\n", false},
      {"home_typed", kTypedHome, true},
      {"home_typed_and_saved", std::string(kTypedHome) + "key Ctrl-C \"s\" Enter\nwait 1\n", false},
      {"altered", "key Ctrl-C \"a\" Enter \"k1zz\" Enter Enter Enter Enter\nwait 1\n", true},
  };
  for (const Case& c : cases) {
    ScenarioRun run = RunScenarioText(ConfigScript() + "start\nwait 2\n" + c.keys +
                                          "key \"q\"\nwait 1\nsnap quit\nkey \"q\" Enter\nwait 1\nsnap handed\n"
                                          "key Enter\nwait 1\n",
                                      std::string("setup_quit_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(Row(run.Snap("quit"), 12), c.reminded ? kUnsavedRow : "") << c.name;
    EXPECT_EQ(Row(run.Snap("quit"), 7), "Hit RETURN to go back to program.  Hit Q to quit..") << c.name;
    // The hand-back's lines come as before, with the reminder left standing.
    EXPECT_EQ(Row(run.Snap("handed"), 15), "ZOLT has modified a few of your TNC parameters as follows:") << c.name;
    // Quitting itself writes nothing but the backup.
    if (std::string(c.name) == "zoomed" || std::string(c.name) == "home_typed") {
      EXPECT_EQ(run.ReadFile("CFIG108.ZOL"),
                "N0CALL    151430 +151430/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n"
                "9600\r\n0\r\n37.75\r\n122.25\r\n64\r\n\r\n\r\nRELAY\r\n\r\n0\r\n")
          << c.name;
    }
    if (std::string(c.name) == "home_typed_and_saved") {
      EXPECT_EQ(Line(run.ReadFile("CFIG108.ZOL"), 1).substr(17), "+151430/3900.00N/10400.00W/Home") << c.name;
    }
  }
}

}  // namespace
}  // namespace zolt
