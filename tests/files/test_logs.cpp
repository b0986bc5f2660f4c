// The beacon log and the track history: a full table is written to its
// dated file when logging is on and is always cut back to its newest 10
// lines, whether or not the file could be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/logs.h"
#include "stations/lists.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

class LogsTest : public ::testing::Test {
 protected:
  LogsTest() : s(StationDir()) {}

  std::string Line(int k) const { return "KB6S" + TwoDigits(k % 100) + "    151430 text number " + NumBare(k); }
  void LogLines(int from, int to) {
    for (int k = from; k <= to; ++k) LogAllLine(s.app, Line(k));
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(s.SavedPath(name)); }
  int Bells() {
    int bells = 0;
    for (const std::string& line : s.FileLines("sound.log")) bells += EndsWith(line, " bell");
    return bells;
  }

  StationApp s;
  State& st = s.st;
};

TEST_F(LogsTest, NinetyNinthTextWritesTheLogAndKeepsTheNewestTen) {
  LogLines(1, 98);
  EXPECT_FALSE(Exists("BL151430.LOG"));
  LogLines(99, 99);
  const std::vector<std::string> file = s.FileLines("BL151430.LOG");
  ASSERT_EQ(file.size(), 99u);
  for (int k = 1; k <= 99; ++k) EXPECT_EQ(file[k - 1], Line(k) + "\r");  // right-trimmed, CR LF
  EXPECT_EQ(st.AllCount, 10);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(st.AllList[k].Trimmed(), Line(89 + k));
  EXPECT_EQ(st.BackupName, "BL151430.LOG");
  EXPECT_TRUE(StartsWith(s.Row(24), "+++++++++  SAVING BEACON LOG in file name: BL151430.LOG +++++++++++++"))
      << s.Row(24);
  EXPECT_EQ(s.Row(25), "*******  SAVE  Complete  ********");
  EXPECT_EQ(Bells(), 1);
  LogLines(100, 100);
  EXPECT_EQ(st.AllCount, 11);
  EXPECT_EQ(st.AllList[11].Trimmed(), Line(100));
}

TEST_F(LogsTest, NinetyNinthNewBeaconOnTheChannel) {
  for (int k = 1; k <= 99; ++k) s.Rx("KB6AAA>BEACON:beacon text " + NumBare(k));
  EXPECT_EQ(s.FileLines("BL151430.LOG").size(), 99u);
  EXPECT_EQ(st.AllCount, 10);
  EXPECT_EQ(st.AllList[10].Trimmed(), "KB6AAA    151430 beacon text 99");
}

TEST_F(LogsTest, WithLoggingOffTheListIsStillCutBack) {
  st.LogOn = false;
  LogLines(1, 99);
  EXPECT_FALSE(Exists("BL151430.LOG"));
  EXPECT_EQ(st.AllCount, 10);
  EXPECT_EQ(st.AllList[1].Trimmed(), Line(90));
  EXPECT_EQ(Bells(), 1);
}

TEST_F(LogsTest, ForcedSaveWritesWhateverIsHeldOnce) {
  st.LogOn = false;
  LogLines(1, 4);
  st.LogNow = true;
  SaveBeaconLog(s.app);
  EXPECT_EQ(s.FileLines("BL151430.LOG").size(), 4u);
  EXPECT_FALSE(st.LogNow);
  EXPECT_EQ(st.AllCount, 4);  // ten or fewer lines stay as they are
}

TEST_F(LogsTest, EmptyListWritesNoFile) {
  st.LogNow = true;
  SaveBeaconLog(s.app);
  SaveTrackHistory(s.app);
  EXPECT_FALSE(Exists("BL151430.LOG"));
  EXPECT_FALSE(Exists("TK151430.HST"));
  EXPECT_TRUE(st.LogNow);
  EXPECT_EQ(Bells(), 0);
}

TEST_F(LogsTest, SecondSaveInTheSameMinuteReplacesTheFirst) {
  LogLines(1, 3);
  SaveBeaconLog(s.app);
  LogLines(4, 4);
  SaveBeaconLog(s.app);
  const std::vector<std::string> file = s.FileLines("BL151430.LOG");
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(file[3], Line(4) + "\r");
}

// D-41
TEST_F(LogsTest, FailedWriteStillCutsBackAndClaimsNoSuccess) {
  // A folder in the way: the file cannot be put in its place.
  std::filesystem::create_directory(std::filesystem::path(s.dir) / "BL151430.LOG");
  LogLines(1, 99);
  EXPECT_EQ(st.AllCount, 10);
  EXPECT_NE(st.LastError, 0);
  EXPECT_EQ(s.Row(25), "");
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(s.dir) / "BL151430.LOG"));
  EXPECT_FALSE(Exists("BL151430.LOG.tmp~"));
}

// Saves made when FinishSaves is called, as the desktop's writer thread
// makes them while the program goes on.
class LaterSaves : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void SaveInBackground(const std::string& name, std::string content, SaveDone done) override {
    waiting.push_back(Job{name, std::move(content), std::move(done)});
  }
  void SaveMadeInBackground(const std::string& name, std::function<std::string()> make, SaveDone done) override {
    waiting.push_back(Job{name, make(), std::move(done)});
  }
  void FinishSaves(bool) override {
    std::vector<Job> jobs;
    jobs.swap(waiting);
    for (Job& job : jobs) {
      const int error = files().WriteBytes(job.name, job.content);
      if (job.done) job.done(error, true);
    }
  }
  struct Job {
    std::string name, content;
    SaveDone done;
  };
  std::vector<Job> waiting;
};

class LaterSavesTest : public ::testing::Test {
 protected:
  LaterSavesTest() : s(StationDir()) {}
  std::string Line(int k) const { return "KB6S" + TwoDigits(k % 100) + "    151430 text number " + NumBare(k); }

  testing::BasicStationApp<LaterSaves> s;
  State& st = s.st;
};

// D-47
TEST_F(LaterSavesTest, TheListIsCutAtOnceAndTheNoticeComesWithTheResult) {
  for (int k = 1; k <= 99; ++k) LogAllLine(s.app, Line(k));
  EXPECT_EQ(st.AllCount, 10);
  EXPECT_EQ(s.pf.waiting.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(s.dir) / "BL151430.LOG"));
  EXPECT_NE(s.Row(25), "*******  SAVE  Complete  ********");
  s.app.scr.Locate(10, 5);
  s.app.scr.SetTextColour(14, 0);
  s.pf.FinishSaves(false);
  const std::vector<std::string> file = s.FileLines("BL151430.LOG");
  ASSERT_EQ(file.size(), 99u);
  EXPECT_EQ(file[98], Line(99) + "\r");
  EXPECT_EQ(s.Row(25), "*******  SAVE  Complete  ********");
  // Whatever was being printed goes on where it was.
  EXPECT_EQ(s.app.scr.CursorRow(), 10);
  EXPECT_EQ(s.app.scr.CursorCol(), 5);
  EXPECT_EQ(s.app.scr.TextColour(), 14);
}

TEST_F(LaterSavesTest, AFailureIsReportedWhenItIsKnown) {
  std::filesystem::create_directory(std::filesystem::path(s.dir) / "BL151430.LOG");
  for (int k = 1; k <= 99; ++k) LogAllLine(s.app, Line(k));
  EXPECT_EQ(st.LastError, 0);
  st.OpenFileName = "OTHER.TXT";
  s.app.scr.Locate(7, 3);
  s.pf.FinishSaves(false);
  EXPECT_EQ(st.LastError, 64);
  EXPECT_EQ(RTrim(Cols(s.Row(2), 60, 80)), "BL151430.LOG-BadName");
  EXPECT_EQ(s.Row(25), "");
  EXPECT_EQ(s.app.scr.CursorRow(), 7);
  EXPECT_EQ(s.app.scr.CursorCol(), 3);
}

// At the end of the program nothing can show or answer a failed save: it is
// told on stderr and noted for the exit status instead.
// D-47
TEST_F(LaterSavesTest, AFailureKnownAsTheProgramEndsIsNotedForTheExitStatus) {
  std::filesystem::create_directory(std::filesystem::path(s.dir) / "BL151430.LOG");
  for (int k = 1; k <= 99; ++k) LogAllLine(s.app, Line(k));
  s.app.ending = true;
  ::testing::internal::CaptureStderr();
  s.pf.FinishSaves(true);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.app.unsaved_at_end);
  EXPECT_NE(told.find("cannot save BL151430.LOG"), std::string::npos) << told;
  EXPECT_EQ(st.LastError, 0);
  EXPECT_EQ(RTrim(Cols(s.Row(2), 60, 80)), "");
}

TEST_F(LogsTest, NinetyNinthTrackRecordWritesTheHistory) {
  s.Rx("KB6AAA>BEACON:!1234.56N/12345.67W/start");
  for (int k = 2; k <= 99; ++k) s.Rx("KB6AAA>BEACON:!1234.56N/12345.67W/fix " + NumBare(k));
  const std::vector<std::string> file = s.FileLines("TK151430.HST");
  ASSERT_EQ(file.size(), 99u);
  EXPECT_EQ(file[0], "KB6AAA    151430 !******/1234.56N/12345.67W/start\r");
  EXPECT_EQ(file[98], "KB6AAA    151430 !******/1234.56N/12345.67W/fix 99\r");
  EXPECT_EQ(st.TrackCount, 10);
  EXPECT_EQ(st.TrackHistory[10].Trimmed(), "KB6AAA    151430 !******/1234.56N/12345.67W/fix 99");
  EXPECT_TRUE(StartsWith(s.Row(24), "+++++++++++  SAVING TRACK HISTORY in file name: TK151430.HST +++++++++++++"))
      << s.Row(24);
}

TEST_F(LogsTest, LogTrackCopiesTheCurrentRecordAndClearsThePendingFix) {
  s.Rx("KB6AAA>BEACON:$GPGLL,3800.00,N,12200.00,W");
  ASSERT_EQ(st.PendingFixIndex, 1);
  st.CurrentPosit = 1;
  LogTrack(s.app);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.TrackHistory[1], st.PositList[1]);
  EXPECT_EQ(st.PendingFixIndex, 0);
  st.CurrentPosit = 9;  // no such record: nothing copied
  st.PendingFixIndex = 9;
  LogTrack(s.app);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.PendingFixIndex, 0);
}

}  // namespace
}  // namespace zolt
