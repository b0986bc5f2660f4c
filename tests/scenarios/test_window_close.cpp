// A ZOLT on the desktop that is closed (the window's close button, SIGTERM,
// SIGHUP at a logout) saves BACKUP.BK and ends with status 0 at once, and
// zolt --restore reads it back into the same lists. The real program runs
// in a window on a display of its own (Xvfb).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scenario.h"
#include "support/xvfb.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kConfig =
    "N0CALL    151430 +151430/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n9600\r\n0\r\n37.75\r\n122.25\r\n64\r\n\r\n"
    "\r\nRELAY\r\n\r\n0\r\n";

const std::string kChannel =
    "at 1 KB6AAA>BEACON:!3745.18N/12226.85W/first station\n"
    "at 1 KB6BBB>ZOLT:@151430/3748.50N/12211.00W/090/015/moving\n"
    "at 2 KB6CCC>BEACON:hello there\n";

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The zolt program in a window: its folder, its configuration folder and
// the simulated TNC playing the channel.
struct Desktop {
  fs::path dir;
  pid_t pid = -1;
  bool keep_stderr = false;  // the program's stderr into dir/stderr.txt
  bool ask_for_dummy = true;  // without a display, SDL's display-less driver named

  Desktop(const std::string& name, bool configured) {
    dir = fs::path(ZOLT_BINARY_DIR) / "scenario-out" / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "run");
    if (configured) WriteFile(dir / "cfg" / "zolt" / "CFIG108.ZOL", kConfig);
    WriteFile(dir / "channel.scn", kChannel);
  }

  void Start(const std::string& display) {
    const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt";
    const std::string channel = "sim:" + (dir / "channel.scn").string();
    pid = fork();
    if (pid == 0) {
      if (chdir((dir / "run").c_str()) != 0) _exit(126);
      if (keep_stderr && !freopen((dir / "stderr.txt").c_str(), "w", stderr)) _exit(126);
      setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // In a sanitizer build the leak checker would blame the display's own
      // libraries (D-Bus, the GL driver) for what they keep until exit.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      if (display.empty()) {
        // No X server: SDL's display-less driver still takes the signals.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (ask_for_dummy) {
          setenv("SDL_VIDEODRIVER", "dummy", 1);
        } else {
          unsetenv("SDL_VIDEODRIVER");
        }
      } else {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
      }
      execl(program.c_str(), program.c_str(), "--com1", channel.c_str(), "--mute", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The exit status, or nullopt when the program had not ended within
  // `seconds`.
  std::optional<int> WaitForExit(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  ~Desktop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Reads BACKUP.BK back with zolt --restore (headless) and checks that the
// lists it holds are the backup's, line by line.
void CheckRestored(const fs::path& run_dir, const std::string& name) {
  const std::vector<std::string> backup = SplitLines(ReadBytes(run_dir / "BACKUP.BK"));
  ASSERT_GE(backup.size(), 9u);
  std::istringstream counts(backup[0]);
  int latest = 0, posits = 0, all = 0;
  counts >> latest >> posits >> all;
  EXPECT_EQ(latest, 3);
  EXPECT_EQ(posits, 2);

  const fs::path restore_dir = fs::path(ZOLT_BINARY_DIR) / "scenario-out" / (name + "_restore");
  fs::remove_all(restore_dir);
  fs::create_directories(restore_dir);
  fs::copy_file(run_dir / "BACKUP.BK", restore_dir / "BACKUP.BK");
  WriteFile(restore_dir / "CFIG108.ZOL", kConfig);
  // A silent TNC holds the start for the 6 s it is given to answer.
  WriteFile(restore_dir / "restore.zs", "tnc raw\nstart\nwait 8\nstate s\n");
  const std::string command = std::string(ZOLT_BINARY_DIR) + "/zolt --restore --script " +
                              (restore_dir / "restore.zs").string() + " --dir " + restore_dir.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::map<std::string, std::string> state;
  std::istringstream in(ReadBytes(restore_dir / "s.state"));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) state[line.substr(0, eq)] = line.substr(eq + 1);
  }
  EXPECT_EQ(state["LatestCount"], "3");
  EXPECT_EQ(state["PositCount"], "2");
  EXPECT_EQ(state["CurrentScreen"], "LATEST");
  size_t line = 2;
  for (int i = 1; i <= latest; ++i) EXPECT_EQ(state["LatestList[" + std::to_string(i) + "]"], backup[line++]);
  for (int i = 1; i <= posits; ++i) EXPECT_EQ(state["PositList[" + std::to_string(i) + "]"], backup[line++]);
  for (int i = 1; i <= all; ++i) EXPECT_EQ(state["AllList[" + std::to_string(i) + "]"], backup[line++]);
  // The stations the channel played are the ones brought back.
  EXPECT_EQ(state["LatestList[1]"].substr(0, 10), "KB6AAA    ");
  EXPECT_EQ(state["PositList[2]"].substr(0, 10), "KB6BBB    ");
  EXPECT_EQ(state["LatestList[3]"].substr(17), "hello there");
}

TEST(Restore, WithoutABackupStartsAsUsual) {
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "scenario-out" / "restore_without_backup";
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteFile(dir / "CFIG108.ZOL", kConfig);
  WriteFile(dir / "s.zs", "tnc raw\nstart\nwait 1\nstate s\n");
  const std::string command =
      std::string(ZOLT_BINARY_DIR) + "/zolt --restore --script " + (dir / "s.zs").string() + " --dir " + dir.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string state = ReadBytes(dir / "s.state");
  EXPECT_NE(state.find("\nCurrentScreen=MAP\n"), std::string::npos);
  EXPECT_NE(state.find("\nLatestCount=0\n"), std::string::npos);
  EXPECT_NE(state.find("\nLastError=0\n"), std::string::npos);
}

class WindowClose : public ::testing::TestWithParam<std::string> {};

// D-134
TEST_P(WindowClose, SavesTheBackupAndEndsAtOnce) {
  Xvfb x("1024x768x24");
  const std::string how = GetParam();
  if (x.Display().empty() && how == "window") GTEST_SKIP() << "no Xvfb";
  Desktop zolt("window_close_" + how, true);
  zolt.Start(x.Display());
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));  // the channel is heard
  ASSERT_FALSE(zolt.WaitForExit(0).has_value()) << "zolt ended by itself";
  const auto asked = Clock::now();
  if (how == "window") {
#ifdef ZOLT_TEST_X11
    ASSERT_TRUE(CloseWindowNamed(x.Display(), "ZOLT"));
#else
    GTEST_SKIP() << "built without Xlib";
#endif
  } else {
    kill(zolt.pid, how == "SIGTERM" ? SIGTERM : SIGHUP);
  }
  const std::optional<int> status = zolt.WaitForExit(5);
  const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 0);
  EXPECT_LT(seconds, 1.0);
  std::cout << how << ": ended " << seconds << " s after the close\n";
  // No quit screen, no hand-back, no dated files: the exit backup alone.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(zolt.dir / "run")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"BACKUP.BK"});
  CheckRestored(zolt.dir / "run", "window_close_" + how);
}

INSTANTIATE_TEST_SUITE_P(Closes, WindowClose, ::testing::Values("window", "SIGTERM", "SIGHUP"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The close save that cannot be written (the write itself fails, as on a
// full disk) ends with status 1 and says why.
// D-134, D-139
TEST(WindowCloseFailed, ASaveThatFailsEndsWithStatusOneAndTheReason) {
  Desktop zolt("window_close_save_fails", true);
  zolt.keep_stderr = true;
  fs::create_directories(zolt.dir / "run" / "BACKUP.BK.tmp~");
  zolt.Start("");  // no X server needed for a signal
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  ASSERT_FALSE(zolt.WaitForExit(0).has_value()) << "zolt ended by itself";
  kill(zolt.pid, SIGTERM);
  const std::optional<int> status = zolt.WaitForExit(5);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 1);
  EXPECT_FALSE(fs::exists(zolt.dir / "run" / "BACKUP.BK"));
  const std::string told = ReadBytes(zolt.dir / "stderr.txt");
  const std::string run = fs::canonical(zolt.dir / "run").string();
  EXPECT_NE(told.find("zolt: cannot save BACKUP.BK in " + run + ": cannot make "), std::string::npos) << told;
  EXPECT_NE(told.find("BACKUP.BK.tmp~: File exists\n"), std::string::npos) << told;
}

// Started where there is no display (over ssh, say), the window would be
// one nobody sees; the program says so and ends instead of running unseen.
TEST(NoDisplay, TheProgramSaysThereIsNoneAndEnds) {
  Desktop zolt("window_no_display", true);
  zolt.keep_stderr = true;
  zolt.ask_for_dummy = false;
  zolt.Start("");
  const std::optional<int> status = zolt.WaitForExit(20);
  ASSERT_TRUE(status.has_value()) << "zolt runs on without a display";
  EXPECT_EQ(*status, 1);
  const std::string told = ReadBytes(zolt.dir / "stderr.txt");
  EXPECT_NE(told.find("zolt: cannot open the window: no display to open a window on"), std::string::npos) << told;
  EXPECT_FALSE(fs::exists(zolt.dir / "run" / "BACKUP.BK"));
}

// D-134
TEST(WindowCloseAtStart, ACloseDuringTheFirstQuestionsKeepsTheOldBackup) {
  Xvfb x("1024x768x24");
  Desktop zolt("window_close_at_start", false);
  const std::string old = " 0             0             0             0 \r\n 1  2  64 \r\n";
  WriteFile(zolt.dir / "run" / "BACKUP.BK", old);
  zolt.Start(x.Display());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // at the call sign question
  kill(zolt.pid, SIGTERM);
  const std::optional<int> status = zolt.WaitForExit(5);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(ReadBytes(zolt.dir / "run" / "BACKUP.BK"), old);
}

}  // namespace
}  // namespace zolt
