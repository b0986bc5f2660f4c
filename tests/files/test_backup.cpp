// The backup file: written in its fixed layout, read back whole or not at
// all, and the clearing of the station lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state_dump.h"
#include "files/backup.h"
#include "stations/lists.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

const std::string kFixture = std::string(ZOLT_TEST_SCENARIO_DIR) + "/../fixtures/backup/two_stations.BK";

// The dump lines of the lists and counts a backup carries.
std::vector<std::string> PictureLines(const State& st) {
  std::vector<std::string> out;
  std::istringstream in(DumpState(st));
  std::string line;
  const char* keys[] = {"LatestList[", "PositList[",  "AllList[",  "HeardCounts[", "LatestCount=", "PositCount=",
                        "AllCount=",   "HourColumn=", "MapCenter", "ViewRange=",   "PositMarks["};
  while (std::getline(in, line)) {
    for (const char* key : keys) {
      if (StartsWith(line, key)) out.push_back(line);
    }
  }
  return out;
}

class BackupTest : public ::testing::Test {
 protected:
  BackupTest() : s(StationDir()) {}

  // 2 stations, 1 position, 3 ALL lines and 2 hour columns.
  void SmallPicture() {
    st.LatestCount = 2;
    st.LatestList[1] = "G4ABC     151430 @151429/first station   ";
    st.LatestList[2] = "G4XYZ     151431 hello";
    st.PositCount = 1;
    st.PositList[1] = "G4ABC     151430 @151429/5130.00N/00330.00E/090/015/first station";
    st.AllCount = 3;
    st.AllList[1] = "G4ABC     151430 first station";
    st.AllList[2] = "G4XYZ     151431 hello";
    st.AllList[3] = "G4XYZ     151432 hello again";
    st.HourColumn = 2;
    st.HeardCounts[1][0] = 14;
    st.HeardCounts[1][1] = 3;
    st.HeardCounts[1][2] = 0;
    st.HeardCounts[2][0] = 15;
    st.HeardCounts[2][1] = 1;
    st.HeardCounts[2][2] = 12;
    st.MapCenterLat = 51.5f;
    st.MapCenterLon = -3.5f;
    st.ViewRange = 0.5f;
  }

  std::string Path(const std::string& name) { return s.SavedPath(name).string(); }
  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }

  StationApp s;
  State& st = s.st;
};

TEST_F(BackupTest, ExitBackupIsTheFixedLayoutByteForByte) {
  SmallPicture();
  st.BackupName = "BACKUP.BK";
  SaveBackup(s.app);
  const std::string written = ReadBytes(Path("BACKUP.BK"));
  EXPECT_EQ(written, ReadBytes(kFixture));
  // 8 text lines and a ninth of 6 counts with no line end after it.
  size_t ends = 0;
  for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2)) ++ends;
  EXPECT_EQ(ends, 8u);
  // K-35
  // The banner and its "Complete" run on into row 24.
  EXPECT_EQ(s.Row(23),
            "***********  SAVING ALL FILES TO DISK in file name: BACKUP.BK *************"
            "***");
  EXPECT_EQ(s.Row(24), "SAVE  Complete...");
  bool bell = false;
  for (const std::string& line : s.FileLines("sound.log")) bell = bell || EndsWith(line, " bell");
  EXPECT_TRUE(bell);
  // The exit backup never writes the logs.
  EXPECT_FALSE(Exists("BL151430.LOG"));
  EXPECT_FALSE(Exists("TK151430.HST"));
  EXPECT_EQ(st.AllCount, 3);
}

TEST_F(BackupTest, FixtureReadsBackIntoTheSameLists) {
  SmallPicture();
  const std::vector<std::string> expected = PictureLines(st);
  std::filesystem::copy_file(kFixture, Path("OLD.BK"));
  s.Reset();
  LoadBackup(s.app, "OLD.BK");
  EXPECT_EQ(st.LastError, 0);
  EXPECT_EQ(PictureLines(st), expected);
  EXPECT_EQ(st.CurrentScreen, "LATEST");
  EXPECT_EQ(st.LastKey, "L");
  EXPECT_EQ(s.Row(7), "G4ABC     151430 @151429/first station");
}

TEST_F(BackupTest, DatedBackupForcesBothLogsEvenWithLoggingOff) {
  SmallPicture();
  st.LogOn = false;
  st.TrackCount = 1;
  st.TrackHistory[1] = st.PositList[1];
  st.BackupName = "BK151430.BK";
  SaveBackup(s.app);
  EXPECT_EQ(ReadBytes(Path("BK151430.BK")), ReadBytes(kFixture));
  EXPECT_EQ(s.FileLines("BL151430.LOG").size(), 3u);
  EXPECT_EQ(s.FileLines("TK151430.HST"), std::vector<std::string>{st.PositList[1].Trimmed() + "\r"});
  EXPECT_FALSE(st.LogNow);
}

// K-33
TEST_F(BackupTest, RoundTripGivesBackTheListsWithOwnObjectsAsReported) {
  for (int k = 1; k <= 30; ++k) {
    const std::string n = TwoDigits(k);
    s.Rx("KB6S" + n + ">BEACON:!37" + n + ".00N/122" + n + ".00W/station " + n);
  }
  s.Rx("KB6S01>BEACON:a second text");
  st.PositList[3].SetCols(18, "+");  // an own object
  st.PositMarks[3] = -1;
  st.PositMarks[5] = -1;
  st.MapCenterLat = 37.5f;
  st.MapCenterLon = 122.125f;
  st.ViewRange = 16;
  ASSERT_GE(st.HourColumn, 1);
  st.HeardCounts[st.HourColumn][7] = 321;
  std::vector<std::string> expected = PictureLines(st);
  for (std::string& line : expected) {
    if (StartsWith(line, "PositList[3]=")) line.replace(13 + 17, 1, "*");
  }
  st.BackupName = "BACKUP.BK";
  SaveBackup(s.app);

  // Everything the backup carries is changed before the reload.
  const std::array<int, PositMax + 2> marks = st.PositMarks;
  ClearLists(s.app);
  for (int k = 1; k <= 5; ++k) s.Rx("W1X" + NumBare(k) + ">BEACON:other " + NumBare(k));
  st.AllCount = 2;
  st.HourColumn = 1;
  st.MapCenterLat = 1;
  st.ViewRange = 512;
  LoadBackup(s.app, "BACKUP.BK");
  EXPECT_EQ(st.LastError, 0);
  EXPECT_EQ(PictureLines(st), expected);
  EXPECT_EQ(st.PositList[3].At(18), '*');
  EXPECT_EQ(st.PositMarks, marks);  // the marks are not in the backup and stay as they were
}

// K-34
TEST_F(BackupTest, ClearKeepsTheOwnEntriesAllListCountsAndMarks) {
  SmallPicture();
  st.PositMarks[1] = -1;
  const Record128 own_latest = st.LatestList[0];
  const Record80 own_posit = st.PositList[0];
  const auto counts = st.HeardCounts;
  const auto all = st.AllList;
  ClearLists(s.app);
  EXPECT_EQ(st.LatestCount, 0);
  EXPECT_EQ(st.PositCount, 0);
  EXPECT_EQ(st.LatestList[1].Trimmed(), "");
  EXPECT_EQ(st.LatestList[2].Trimmed(), "");
  EXPECT_EQ(st.PositList[1].Trimmed(), "");
  EXPECT_EQ(st.LatestList[0], own_latest);
  EXPECT_EQ(st.PositList[0], own_posit);
  EXPECT_EQ(st.AllCount, 3);
  EXPECT_EQ(st.AllList, all);
  EXPECT_EQ(st.HeardCounts, counts);
  EXPECT_EQ(st.PositMarks[1], -1);
  EXPECT_EQ(st.CurrentScreen, "LATEST");
  EXPECT_EQ(st.LastKey, "L");
  EXPECT_TRUE(StartsWith(s.Row(6), "N0CALL"));
  EXPECT_EQ(s.Row(7), "");
}

// A backup cut short or with counts the tables cannot hold changes nothing
// and says so; reading straight into the lists would leave them half read.
// D-42
TEST_F(BackupTest, DamagedBackupChangesNothing) {
  const std::string good = ReadBytes(kFixture);
  const std::string line1_end = good.substr(0, good.find("\r\n") + 2);
  const std::string rest = good.substr(line1_end.size());
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"only the counts", line1_end},
      {"cut in the LATEST lines", good.substr(0, good.find("G4XYZ"))},
      {"cut in the ALL lines", good.substr(0, good.find("G4XYZ     151432"))},
      {"counts line short by one", good.substr(0, good.size() - 4)},
      {"no counts line", good.substr(0, good.rfind("\r\n") + 2)},
      {"too many stations", " 81             1             3             2 \r\n" + rest},
      {"negative count", "-1             1             3             2 \r\n" + rest},
      {"count not whole", " 2.5           1             3             2 \r\n" + rest},
      {"too many hours", " 2             1             3             26 \r\n" + rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.Reset();
    s.Rx("KB6AAA>BEACON:!3745.00N/12225.00W/kept");
    s.Rx("KB6BBB>BEACON:also kept");
    const std::vector<std::string> before = PictureLines(st);
    WriteBytes(Path("BAD.BK"), c.bytes);
    LoadBackup(s.app, "BAD.BK");
    EXPECT_EQ(st.LastError, 62);
    EXPECT_EQ(PictureLines(st), before);
    EXPECT_EQ(st.CurrentScreen, "LATEST");
    EXPECT_EQ(Mid(s.Row(2), 60, 12), "BAD.BK-Short");
  }
}

// D-42
TEST_F(BackupTest, MissingBackupIsReportedOnTheLatestScreen) {
  s.Rx("KB6AAA>BEACON:kept");
  const std::vector<std::string> before = PictureLines(st);
  LoadBackup(s.app, "NONE.BK");
  EXPECT_EQ(st.LastError, 53);
  EXPECT_EQ(PictureLines(st), before);
  EXPECT_EQ(st.CurrentScreen, "LATEST");
  EXPECT_EQ(Mid(s.Row(2), 60, 16), "NONE.BK-NotFound");
}

// D-37: a backup that keeps failing with a device error is tried three
// times, a second apart, and then given up with the device error's notice.
TEST_F(BackupTest, ABackupThatKeepsFailingWithADeviceErrorIsTriedThreeTimesThenGivenUp) {
  s.Rx("KB6AAA>BEACON:kept");
  const std::vector<std::string> before = PictureLines(st);
  // A link to itself: every read fails (ELOOP), which the program takes as
  // a device error.
  std::filesystem::create_symlink("LOOP.BK", Path("LOOP.BK"));
  const double start = s.pf.Monotonic();
  LoadBackup(s.app, "LOOP.BK");
  EXPECT_DOUBLE_EQ(s.pf.Monotonic() - start, 3);
  EXPECT_EQ(st.LastError, 57);
  EXPECT_EQ(PictureLines(st), before);
  EXPECT_EQ(Mid(s.Row(2), 60, 17), "  I/O-error-User-");
}

}  // namespace
}  // namespace zolt
