// zolt --restore on a first start: the home position is asked for on the
// map first, and the picture of BACKUP.BK follows once it is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scenario.h"

namespace zolt {
namespace {

// A folder whose BACKUP.BK holds two stations and no configuration file.
void LeaveABackupAndNoConfiguration(const std::string& name) {
  ScenarioRun before = RunScenarioText(ConfigScript() +
                                           "start\nwait 2\n"
                                           "rx KB6AAA>BEACON:!3746.00N/12226.00W/first\n"
                                           "rx KB6BBB>ZOLT:@151430/3748.50N/12211.00W/090/015/moving\n"
                                           "wait 2\nkey \"q\" \"q\" Enter\nwait 1\nkey Enter\nwait 1\n",
                                       name);
  ASSERT_EQ(before.status, 0) << before.errors;
  ASSERT_TRUE(before.HasFile("BACKUP.BK"));
  std::filesystem::remove(std::filesystem::path(before.dir) / "CFIG108.ZOL");
}

ScenarioOptions RestoreInTheSameFolder() {
  ScenarioOptions how;
  how.restore = true;
  how.keep_dir = true;
  return how;
}

// D-138
TEST(RestoreAtFirstStart, TheHomePromptComesFirstAndThePictureFollowsTheHome) {
  LeaveABackupAndNoConfiguration("restore_first_start");
  const std::string backup =
      ScenarioRun{0, std::string(ZOLT_BINARY_DIR) + "/scenario-out/restore_first_start", ""}.ReadFile("BACKUP.BK");
  ScenarioRun run = RunScenarioText(
      "start\nkey \"n0call\" Enter Enter Enter Enter\nwait 2\nsnap prompt\nstate prompt\n"
      "key Up Up Up Left Left\nwait 1\nstate cursor\n"
      "key Ins Enter Enter Enter Enter \"Y\" Enter\nwait 1\nsnap restored\nstate restored\n",
      "restore_first_start", RestoreInTheSameFolder());
  ASSERT_EQ(run.status, 0) << run.errors;

  // The map, with the prompt to put the cursor on the home station, and
  // nothing read back yet.
  const auto prompt = run.State("prompt");
  EXPECT_EQ(prompt.at("CurrentScreen"), "MAP");
  EXPECT_EQ(prompt.at("OwnPositionUnset"), "-1");
  EXPECT_EQ(prompt.at("LatestCount"), "0");
  EXPECT_EQ(Row(run.Snap("prompt"), 3).substr(50), "Move cursor to your  QTH with");

  // Ins puts the home where the cursor was moved to, not at the map's
  // centre; then the restored lists are shown.
  const auto cursor = run.State("cursor");
  ASSERT_NE(cursor.at("CursorLat"), prompt.at("MapCenterLat"));
  const auto restored = run.State("restored");
  EXPECT_EQ(restored.at("OwnPositionUnset"), "0");
  EXPECT_EQ(restored.at("CurrentScreen"), "LATEST");
  EXPECT_EQ(restored.at("LatestCount"), "2");
  EXPECT_EQ(restored.at("PositCount"), "2");
  EXPECT_EQ(restored.at("LatestList[1]").substr(0, 6), "KB6AAA");
  const std::string own = restored.at("PositList[0]");
  // From the centre (37 48 N, 122 24 W at 64 miles, 187.5 pixels a
  // degree) three steps up and two left of 5 pixels each: 4.8 minutes north
  // and 3.2 minutes west.
  ASSERT_EQ(own.substr(0, 6), "N0CALL");
  ASSERT_EQ(own.substr(24, 3), "/37") << own;
  ASSERT_EQ(own.substr(33, 4), "/122") << own;
  const double lat_minutes = std::stod(own.substr(27, 5));
  const double lon_minutes = std::stod(own.substr(37, 5));
  EXPECT_NEAR(lat_minutes, 52.8, 0.05) << own;
  EXPECT_NEAR(lon_minutes, 27.2, 0.05) << own;
  EXPECT_EQ(Row(run.Snap("restored"), 2).substr(0, 22), "     LATEST BCNS time ");
  // The file the home was written to carries the home put on the map.
  EXPECT_EQ(run.ReadFile("CFIG108.ZOL").substr(0, own.size()), own);
  // The backup itself is as it was until the program saves again.
  EXPECT_EQ(run.ReadFile("BACKUP.BK"), backup);
}

// Ending before the home was set leaves BACKUP.BK as it was, for the
// start after: it was never read back, and an empty picture saved over it
// would lose it.
// D-138
TEST(RestoreAtFirstStart, QuittingBeforeTheHomeIsSetKeepsTheBackup) {
  LeaveABackupAndNoConfiguration("restore_first_quit");
  const std::string backup =
      ScenarioRun{0, std::string(ZOLT_BINARY_DIR) + "/scenario-out/restore_first_quit", ""}.ReadFile("BACKUP.BK");
  ScenarioRun run = RunScenarioText(
      "start\nkey \"n0call\" Enter Enter Enter Enter\nwait 2\nkey \"q\" \"q\" Enter\nwait 1\nkey Enter\nwait 1\n",
      "restore_first_quit", RestoreInTheSameFolder());
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.ReadFile("BACKUP.BK"), backup);
}

// Without a first start --restore reads the backup back at once, as before.
TEST(RestoreAtFirstStart, AStartFromTheConfigurationRestoresAtOnce) {
  LeaveABackupAndNoConfiguration("restore_configured");
  ScenarioRun run =
      RunScenarioText(ConfigScript() + "start\nwait 2\nstate s\n", "restore_configured", RestoreInTheSameFolder());
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("s").at("CurrentScreen"), "LATEST");
  EXPECT_EQ(run.State("s").at("LatestCount"), "2");
}

}  // namespace
}  // namespace zolt
