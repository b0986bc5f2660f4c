// Saves that fail, end to end: the quit save that cannot be written ends the
// program with status 1 and the reason on stderr, a Ctrl-S that fails leaves
// no earlier "SAVE Complete" beside its notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() +
                           "start\n"
                           "wait 2\n"
                           "rx KB6AAA>BEACON:!3746.00N/12226.00W/first\n"
                           "wait 2\n";

// The quit keys: the quit screen's Q, the beacon interval, the last Enter.
const char* const kQuit = "key \"q\"\nwait 1\nkey \"Q\"\nwait 1\nkey Enter\nwait 1\nkey Enter\nwait 10\n";

// The notice of the error handler at row 2, column 60.
std::string Notice(const ScenarioRun& run, const std::string& snap) {
  return RTrim(Cols(Row(run.Snap(snap), 2), 60, 80));
}

// D-139
TEST(SaveFailures, QuitSaveThatCannotBeWrittenEndsWithStatusOneAndTheReason) {
  // A folder where the save's temporary file must go: the checks pass and
  // the write itself fails, as on a full disk.
  testing::internal::CaptureStderr();
  ScenarioOptions how;
  how.prepare = [](const std::string& dir) { std::filesystem::create_directory(dir + "/BACKUP.BK.tmp~"); };
  ScenarioRun run = RunScenarioText(kSetup + kQuit, "save_fail_quit", how);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_FALSE(run.HasFile("BACKUP.BK"));
  EXPECT_NE(told.find("zolt: cannot save BACKUP.BK in " + run.dir + ": cannot make "), std::string::npos) << told;
  EXPECT_NE(told.find("BACKUP.BK.tmp~: File exists"), std::string::npos) << told;
}

TEST(SaveFailures, QuitSaveThatWorksStillEndsWithStatusZero) {
  testing::internal::CaptureStderr();
  ScenarioRun run = RunScenarioText(kSetup + kQuit, "save_fail_quit_ok");
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.HasFile("BACKUP.BK"));
  EXPECT_EQ(told, "");
}

// The first Ctrl-S at 14:30 works; at 14:31 folders stand at the names it
// saves to. Whatever failed, no "Complete" of the first save is left on rows
// 23 to 25 beside the notice.
// D-44, D-51
TEST(SaveFailures, FailedCtrlSShowsNoEarlierCompleteBesideItsNotice) {
  struct Case {
    const char* name;
    std::string heard;                 // lines heard before the saves
    std::vector<std::string> refused;  // names taken by folders
    const char* notice;
  };
  const Case cases[] = {
      {"empty_lists", "", {"BK151431.BK"}, "BK151431.BK-BadName"},
      {"every_file",
       "rx KB6AAA>BEACON:!3746.00N/12226.00W/first\nwait 1\n",
       {"BK151431.BK", "TK151431.HST", "BL151431.LOG"},
       "BL151431.LOG-BadName"},
  };
  for (const Case& c : cases) {
    ScenarioOptions how;
    how.prepare = [&c](const std::string& dir) {
      for (const std::string& name : c.refused) std::filesystem::create_directory(dir + "/" + name);
    };
    // The silent TNC holds the start-up for 7.6 s (6 s for its prompt, then
    // the list): the first save comes after it, still at 14:30.
    ScenarioRun run = RunScenarioText("tnc raw\n" + ConfigScript() + "start\nwait 8\n" + c.heard +
                                          "key Ctrl-S\nwait 2\nsnap first\n"
                                          "until 14:31:10\n"
                                          "key Ctrl-S\nwait 2\nsnap second\nstate second\n",
                                      std::string("save_fail_ctrl_s_") + c.name, how);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    const auto first = run.Snap("first");
    const std::string before = Row(first, 23) + Row(first, 24) + Row(first, 25);
    ASSERT_NE(before.find("Complete"), std::string::npos) << c.name << ": " << before;
    EXPECT_EQ(Notice(run, "second"), c.notice) << c.name;
    EXPECT_EQ(run.State("second").at("LastError"), "64") << c.name;
    const auto second = run.Snap("second");
    EXPECT_TRUE(StartsWith(Row(second, 23), "***********  SAVING ALL FILES TO DISK in file name: BK151431.BK ****"))
        << c.name << ": " << Row(second, 23);
    for (int row = 23; row <= 25; ++row)
      EXPECT_EQ(Row(second, row).find("Complete"), std::string::npos)
          << c.name << " row " << row << ": " << Row(second, row);
  }
}

}  // namespace
}  // namespace zolt
