// The backup keys end to end: Ctrl-S saves, Ctrl-Z clears, Ctrl-L lists and
// reloads, and Q hands the TNC back and saves BACKUP.BK alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() +
                           "start\n"
                           "wait 30\n"
                           "rx KB6AAA>BEACON:!3746.00N/12226.00W/first\n"
                           "rx KB6BBB>ZOLT:@151430/3748.50N/12211.00W/090/015/moving\n"
                           "rx KB6CCC>BEACON:just text\n"
                           "rx KB6AAA>BEACON:a second text\n"
                           "wait 2\n";

// The entries of a state dump that a backup carries.
std::map<std::string, std::string> Picture(const std::map<std::string, std::string>& state) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : state) {
    for (const char* key : {"LatestList[", "PositList[", "AllList[", "HeardCounts[", "LatestCount", "PositCount",
                            "AllCount", "HourColumn", "MapCenterLat", "MapCenterLon", "ViewRange"}) {
      if (name.rfind(key, 0) == 0) out[name] = value;
    }
  }
  return out;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

TEST(BackupKeys, SaveClearAndReloadGiveBackTheSameLists) {
  ScenarioRun run = RunScenarioText(kSetup +
                                        "state before\n"
                                        "key Ctrl-S\nwait 1\nsnap saved\n"
                                        "key Ctrl-Z\nwait 1\nstate cleared\n"
                                        "key Ctrl-L\nwait 1\nsnap list\n"
                                        "key \"BK151430.BK\" Enter\nwait 1\nstate after\nsnap latest\n",
                                    "backup_keys_round_trip");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = run.State("before");
  ASSERT_EQ(before.at("LatestCount"), "3");
  ASSERT_EQ(before.at("PositCount"), "2");
  EXPECT_EQ(Row(run.Snap("saved"), 23).substr(0, 64),
            "***********  SAVING ALL FILES TO DISK in file name: BK151430.BK ");
  EXPECT_TRUE(run.HasFile("BL151430.LOG"));
  EXPECT_TRUE(run.HasFile("TK151430.HST"));

  const auto cleared = run.State("cleared");
  EXPECT_EQ(cleared.at("LatestCount"), "0");
  EXPECT_EQ(cleared.at("PositCount"), "0");
  EXPECT_EQ(cleared.count("LatestList[1]"), 0u);
  EXPECT_EQ(cleared.at("LatestList[0]"), before.at("LatestList[0]"));
  EXPECT_EQ(cleared.at("AllCount"), before.at("AllCount"));

  const auto list = run.Snap("list");
  EXPECT_EQ(Row(list, 1), "Following backup files available on disk:");
  EXPECT_EQ(Row(list, 3), "BK151430.BK");
  EXPECT_EQ(Row(list, 5), "Enter file for reload (or CR for none):?");

  const auto after = run.State("after");
  const auto want = Picture(before);
  const auto got = Picture(after);
  for (const auto& [name, value] : want) {
    ASSERT_EQ(got.count(name), 1u) << name;
    EXPECT_EQ(got.at(name), value) << name;
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(after.at("CurrentScreen"), "LATEST");
  EXPECT_EQ(Row(run.Snap("latest"), 7), "KB6AAA    151430 a second text");
}

// D-43
TEST(BackupKeys, ReloadListsAndFindsBackupsWhateverTheirCase) {
  ScenarioRun run = RunScenarioText(
      "file bk010000.bk\n 0             0             0             0 \n 1  2  8 \nend\n"
      "file NOTES.TXT\nnot a backup\nend\n" +
          kSetup + "key Ctrl-S\nwait 1\nkey Ctrl-L\nwait 1\nsnap list\nkey \"BK010000.BK\" Enter\nwait 1\nstate s\n",
      "backup_keys_listing");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto list = run.Snap("list");
  EXPECT_EQ(Row(list, 3), "BK151430.BK     bk010000.bk");
  // The name typed in capitals reads the file saved in small letters.
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LastError"), "0");
  EXPECT_EQ(st.at("LatestCount"), "0");
  EXPECT_EQ(st.at("MapCenterLat"), "1");
  EXPECT_EQ(st.at("ViewRange"), "8");
}

TEST(BackupKeys, AnEmptyAnswerReloadsNothing) {
  ScenarioRun run = RunScenarioText(kSetup + "key Ctrl-S\nwait 1\nkey Ctrl-L\nwait 1\nkey Enter\nwait 1\nstate s\n",
                                    "backup_keys_reload_aborted");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LastError"), "0");
  EXPECT_EQ(st.at("LatestCount"), "3");
  EXPECT_NE(st.at("CurrentScreen"), "LATEST");
}

TEST(BackupKeys, SaveWithLoggingOffStillWritesBothLogs) {
  ScenarioRun run =
      RunScenarioText(kSetup + "key Alt-G\nwait 1\nstate off\nkey Ctrl-S\nwait 1\n", "backup_keys_log_off");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("off").at("LogOn"), "0");
  EXPECT_TRUE(run.HasFile("BK151430.BK"));
  EXPECT_EQ(run.ReadFile("BL151430.LOG"),
            "KB6AAA    151430 first\r\nKB6BBB    151430 @151430/moving\r\nKB6CCC    151430 just text\r\n"
            "KB6AAA    151430 a second text\r\n");
  EXPECT_EQ(run.ReadFile("TK151430.HST"),
            "KB6AAA    151430 !******/3746.00N/12226.00W/first\r\n"
            "KB6BBB    151430 @151430/3748.50N/12211.00W/090/015/moving\r\n");
}

TEST(BackupKeys, QuitHandsTheTncBackAndWritesOnlyTheExitBackup) {
  // The silent TNC is given 3 s to answer the byte 3, and 3 s more after a
  // carriage return, before the questions go on.
  ScenarioRun run = RunScenarioText(kSetup +
                                        "key \"q\"\nwait 1\nsnap quit\nkey \"Q\"\nwait 7\nkey Enter\nwait 1\n"
                                        "snap told\nkey Enter\nwait 1\n",
                                    "backup_keys_quit");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("quit"), 1), "The current situation will be saved in BACKUP.BK for restart. To save all data");
  EXPECT_EQ(Row(run.Snap("told"), 15), "ZOLT has modified a few of your TNC parameters as follows:");
  const std::vector<std::string> names = FilesIn(run.dir);
  EXPECT_TRUE(Has(names, "BACKUP.BK"));
  for (const std::string& name : names) {
    EXPECT_FALSE(name.rfind("BL", 0) == 0 || name.rfind("TK", 0) == 0 || name.rfind("BK", 0) == 0) << name;
  }
  const std::string backup = run.ReadFile("BACKUP.BK");
  EXPECT_EQ(backup.substr(0, 47), " 3             2             4             1 \r\n");
  // The hand-back: command mode, the beacon interval, echo, flow and auto
  // line feed back on; the TNC stays in command mode.
  const std::vector<std::string> tx = run.TxLines();
  ASSERT_GE(tx.size(), 8u);
  const std::vector<std::string> tail(tx.end() - 8, tx.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"\\x03", "\\r", "B E 100\\r", "Echo on\\r", "Flow on\\r", "AUTO ON\\r",
                                            "\\r", "\\x0A"}));
}

TEST(BackupKeys, GoingBackFromTheQuitScreenSavesAndSendsNothing) {
  ScenarioRun run = RunScenarioText(kSetup + "key \"q\"\nwait 1\nkey \"x\"\nwait 2\nstate s\n", "backup_keys_no_quit");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(run.HasFile("BACKUP.BK"));
  for (const std::string& line : run.TxLines()) {
    EXPECT_TRUE(line != "B E 100\\r" && line != "Echo on\\r" && line != "AUTO ON\\r") << line;
  }
  EXPECT_EQ(run.State("s").at("LatestCount"), "3");
}

}  // namespace
}  // namespace zolt
