// The scenario runner on a real KISS device whose far side sends bytes as
// fast as the link takes them, for ten seconds: random bytes, and bytes
// that never end a frame. The program (its own process, `zolt --script`
// with `tnc kiss-tcp:...` or `tnc kiss:PTY`) keeps its resident memory
// within 30 MB of what it was before, and the key its script gives during
// the flood (Ctrl-P) is answered: its test frame reaches the peer. The
// peer is on the loopback or a pty of the test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "support/flood.h"
#include "support/free_port.h"
#include "support/sanitized.h"
#include "support/scenario.h"

#include "support/processes.h"
#include "support/sockets.h"

namespace zolt {
namespace {

constexpr double kFloodSeconds = 10;
constexpr long kMostGrowthKb = 30 * 1024;

struct Outcome {
  bool started = false;
  bool alive = false;  // still running when the flood ended
  long before_kb = 0, most_kb = 0;
  bool answered = false;
  unsigned long long sent = 0;
};

// Runs `zolt --script` on `device`; `peer` gives the far side's descriptor
// once the program has opened the device.
Outcome RunFlooded(const std::string& name, const std::string& device, FloodBytes bytes,
                   const std::function<int()>& peer) {
  const std::string dir = Folder(name);
  // The key comes a hundred simulated seconds in, well inside the flood.
  std::ofstream(dir + "/script.zs") << "tnc " << device << "\n"
                                    << ConfigScript() << "start\nwait 100\nkey Ctrl-P\nwait 86400\n";
  const std::string program = Program("zolt");
  const std::string script = dir + "/script.zs", err = dir + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int errfd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errfd, 2);
    execl(program.c_str(), program.c_str(), "--script", script.c_str(), "--dir", dir.c_str(), "--data",
          ZOLT_TEST_DATA_DIR, static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome outcome;
  const int fd = pid > 0 ? peer() : -1;
  if (fd >= 0 && ReadUntil(fd, "?ZOLT?", 20)) {
    outcome.started = true;
    outcome.before_kb = outcome.most_kb = ResidentKb(pid);
    Flooder flood(fd, bytes);
    flood.Watch("Ping! ");
    const double start = Seconds();
    outcome.alive = true;
    while (Seconds() - start < kFloodSeconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      outcome.most_kb = std::max(outcome.most_kb, ResidentKb(pid));
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        outcome.alive = false;
        break;
      }
      // A program that grows without bound is stopped before it troubles
      // the machine.
      if (outcome.most_kb - outcome.before_kb > 20 * kMostGrowthKb) break;
    }
    outcome.answered = flood.Seen() >= 0;
    outcome.sent = flood.Sent();
  }
  if (pid > 0 && outcome.alive) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  } else if (pid > 0 && !outcome.started) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (fd >= 0) close(fd);
  if (!outcome.started) ADD_FAILURE() << name << ": no station query came\n" << ReadText(err);
  std::printf("%s: %ld kB before, at most %ld kB during; %s; %.0f MB sent\n", name.c_str(), outcome.before_kb,
              outcome.most_kb, outcome.answered ? "Ctrl-P answered" : "Ctrl-P not answered",
              static_cast<double>(outcome.sent) / 1e6);
  return outcome;
}

void Check(const Outcome& outcome, const char* what) {
  if (!outcome.started) return;
  EXPECT_TRUE(outcome.alive) << what << ": the run ended during the flood";
  EXPECT_GT(outcome.sent, 0u) << what;
  // AddressSanitizer holds freed memory back (its quarantine): the size of
  // such a build says nothing.
  if (!kSanitized) {
    EXPECT_LE(outcome.most_kb - outcome.before_kb, kMostGrowthKb)
        << what << ": from " << outcome.before_kb << " kB to " << outcome.most_kb << " kB";
  }
  // The runner hands its script's next key over only when the program
  // waits; a build slowed by the sanitizer never catches up with a sender
  // at full speed, so it never waits and the key never comes. The window's
  // flood tests check the keys there with real key presses.
  if (!kSanitized) EXPECT_TRUE(outcome.answered) << what << ": Ctrl-P sent no test frame";
}

const struct {
  FloodBytes bytes;
  const char* what;
  const char* name;
} kFloods[] = {{FloodBytes::kRandom, "random bytes", "random"},
               {FloodBytes::kNoLineEnd, "bytes without a frame end", "no_end"}};

// A line longer than any kept, even one whose end comes after a pause
// longer than the reader's second, is told as "Long:" and its rest up to
// the line end is no frame; the line after it is.
// D-31
TEST(RunnerFlood, ALineLongerThanAnyKeptIsToldAsLongAndItsRestIsNoFrame) {
  ScenarioRun run =
      RunScenarioText(ConfigScript() + "start\nwait 5\nrx K1AAA>BEACON:before\nrxraw \"" + std::string(20000, 'A') +
                          "\"\nwait 3\nsnap cut\n" + "rx W1FAK>BEACON:the rest of the long line\nwait 1\nsnap rest\n" +
                          "rx K2BBB>BEACON:after\nwait 1\nstate end\n",
                      "flood_long_line");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("cut"), 25), "Long:" + std::string(75, 'A'));
  EXPECT_EQ(Row(run.Snap("rest"), 25), "Long:" + std::string(75, 'A'));
  const auto end = run.State("end");
  std::string heard;
  for (const auto& [name, value] : end)
    if (name.rfind("LatestList[", 0) == 0 && name != "LatestList[0]") heard += value.substr(0, 6) + ";";
  EXPECT_EQ(heard, "K1AAA ;K2BBB ;");
}

TEST(RunnerFlood, OnAKissModemsTcpPort) {
  if (!std::filesystem::exists(Program("zolt"))) GTEST_SKIP() << "zolt is not built in " << ZOLT_BINARY_DIR;
  for (const auto& flood : kFloods) {
    const int port = FreeTcpPort();
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    const Outcome outcome = RunFlooded(
        std::string("flood_kiss_tcp_") + flood.name, "kiss-tcp:127.0.0.1:" + std::to_string(port), flood.bytes, [&] {
          pollfd p{listener, POLLIN, 0};
          return poll(&p, 1, 20000) > 0 ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        });
    close(listener);
    Check(outcome, flood.what);
  }
}

TEST(RunnerFlood, OnAKissTncOnAPseudoTerminal) {
  if (!std::filesystem::exists(Program("zolt"))) GTEST_SKIP() << "zolt is not built in " << ZOLT_BINARY_DIR;
  for (const auto& flood : kFloods) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    const Outcome outcome = RunFlooded(std::string("flood_kiss_pty_") + flood.name, "kiss:" + slave, flood.bytes,
                                       [&] { return dup(master); });
    close(master);
    Check(outcome, flood.what);
  }
}

}  // namespace
}  // namespace zolt
