// A save killed at any moment leaves the previous backup or the new one,
// whole: the program is killed with SIGKILL at random moments while it
// repeats Ctrl-S saves of a large picture, and the file is read back after
// every kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "files/backup.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

// Every table as full as a backup holds it, with lines of their full length.
// The ALL list and the track hold 10 lines, so the logs a dated save forces
// cut nothing and every save of version k writes the same bytes.
void LargePicture(State& st) {
  st.LatestCount = LatestMax;
  for (int i = 1; i <= LatestMax; ++i)
    st.LatestList[i] =
        Pad("W" + NumBare(i) + "XYZ", 10) + "151430 " + std::string(100, static_cast<char>('a' + i % 26));
  st.PositCount = PositMax;
  for (int i = 1; i <= PositMax; ++i)
    st.PositList[i] = Pad("W" + NumBare(i) + "XYZ", 10) + "151430 !******/3745.00N/12225.00W/" + std::string(30, 'p');
  st.AllCount = 10;
  st.TrackCount = 10;
  for (int i = 1; i <= 10; ++i) {
    st.AllList[i] = "W" + NumBare(i) + "XYZ    151430 " + std::string(110, 'q');
    st.TrackHistory[i] = st.PositList[i];
  }
  st.HourColumn = HourSlots;
  for (int t = 1; t <= HourSlots; ++t)
    for (int i = 0; i <= LatestMax; ++i) st.HeardCounts[t][i] = static_cast<int16_t>(t * 100 + i);
  st.MapCenterLat = 37.75f;
  st.MapCenterLon = 122.25f;
  st.ViewRange = 64;
}

// Version k of the picture: its number in the first LATEST line and in the
// last count of the file.
void Version(State& st, int k) {
  st.LatestList[1] = "W1XYZ     151430 version " + NumBare(k) + " " + std::string(90, 'v');
  st.HeardCounts[HourSlots][LatestMax] = static_cast<int16_t>(k % 30000);
}

int VersionIn(const State& st) {
  const std::string text = st.LatestList[1].Cols(26, 40);
  return static_cast<int>(Val(text));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// D-39
TEST(BackupKill, KilledSavesLeaveTheOldOrTheNewBackupWhole) {
  StationApp s(StationDir());
  ASSERT_TRUE(s.ok);
  LargePicture(s.st);
  const State base = s.st;
  const std::string path = (std::filesystem::path(s.dir) / "BK151430.BK").string();
  auto expected = [&base](int k) {
    State st = base;
    Version(st, k);
    return BackupText(st);
  };

  Version(s.st, 0);
  s.st.BackupName = "BK151430.BK";
  SaveBackup(s.app);
  ASSERT_TRUE(ReadBytes(path) == expected(0));
  ASSERT_GT(expected(0).size(), 15000u);

  // Kill moments spread over a few saves' time.
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 1; k <= 5; ++k) {
    s.st = base;
    Version(s.st, k);
    s.st.BackupName = "BK151430.BK";
    SaveBackup(s.app);
  }
  const double save_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 5;
  const int span_us = std::max(2000, static_cast<int>(4 * save_us));

  std::mt19937 random(20260615);
  std::uniform_int_distribution<int> moment(0, span_us);
  int previous = 5;
  int kept_old = 0, took_new = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    const int first = (round + 1) * 1000;  // each round saves fewer than 1000 times
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The program: Ctrl-S again and again, a new version each time.
      for (int k = first;; ++k) {
        s.st = base;
        Version(s.st, k);
        s.st.BackupName = "BK" + s.st.NowStamp + ".BK";
        SaveBackup(s.app);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    s.st = base;
    Version(s.st, -1);
    LoadBackup(s.app, "BK151430.BK");
    ASSERT_EQ(s.st.LastError, 0) << "round " << round;
    const int k = VersionIn(s.st);
    ASSERT_TRUE(k == previous || k >= first) << "round " << round << ": version " << k;
    ASSERT_TRUE(ReadBytes(path) == expected(k)) << "round " << round << ": version " << k << " not whole";
    EXPECT_EQ(s.st.HeardCounts[HourSlots][LatestMax], k % 30000);
    (k == previous ? kept_old : took_new) += 1;
    previous = k;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Both outcomes were seen: the kills fell before, during and after saves.
  EXPECT_GT(kept_old, 0);
  EXPECT_GT(took_new, 0);
  EXPECT_LT(seconds, 60);
  std::cout << "200 kills in " << seconds << " s (a save takes " << save_us << " us): " << kept_old
            << " left the previous backup, " << took_new << " the new one\n";
}

}  // namespace
}  // namespace zolt
