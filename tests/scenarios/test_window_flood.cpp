// The program in its window on a link whose far side sends bytes as fast as
// the link takes them, for ten seconds: random bytes, and bytes that never
// end a line or a KISS frame. Its resident memory stays within 30 MB of what
// it was before, and a key (Ctrl-P, whose test frame the peer sees) is
// answered within a second. On TCP, a KISS modem's TCP port and a
// pseudo-terminal; each peer is on the loopback or a pty of the test's own.
// These run on an X server (Xvfb started for the test program when DISPLAY
// names none) and are skipped without one.
#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/desktop.h"
#include "program/startup.h"
#include "support/flood.h"
#include "support/free_port.h"
#include "support/sdl_events.h"
#include "support/sockets.h"
#include "support/xvfb.h"
#include "tnc2/ax25.h"
#include "tnc2/digipeat.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

#include "support/processes.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

constexpr double kFloodSeconds = 10;
constexpr long kMostGrowthKb = 30 * 1024;


void PushCtrlP(DesktopPlatform* platform) { PushKeyPress(platform->Window(), SDLK_p, KMOD_LCTRL, SDL_SCANCODE_P); }

struct Outcome {
  bool started = false;  // the station query came: the program is in its loop
  long before_kb = 0;    // resident memory when the flood began
  long most_kb = 0;      // ... and the most it reached during it
  double answer = -1;    // seconds from the key to its frame at the peer, negative when none came
  unsigned long long sent = 0;
  int status = -1;
};

// Ten seconds of `bytes` as fast as the link takes them, with Ctrl-P three
// seconds in.
auto FloodWith(FloodBytes bytes) {
  return [bytes](int fd, DesktopPlatform* window, Outcome* outcome, const std::atomic<bool>& done) {
    const double start = Seconds();
    Flooder flood(fd, bytes);
    double pushed = -1;
    while (Seconds() - start < kFloodSeconds && !done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      outcome->most_kb = std::max(outcome->most_kb, ResidentKb());
      if (pushed < 0 && Seconds() - start > 3) {
        flood.Watch("Ping! ");
        pushed = Seconds();
        PushCtrlP(window);
      }
      // A program that grows without bound is stopped before it troubles
      // the machine.
      if (outcome->most_kb - outcome->before_kb > 20 * kMostGrowthKb) break;
    }
    if (pushed >= 0 && flood.Seen() >= 0) outcome->answer = flood.Seen() - pushed;
    outcome->sent = flood.Sent();
  };
}

class WindowFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrepareX11Window()) GTEST_SKIP() << "no X server";
    folder_ =
        fs::path(ZOLT_BINARY_DIR) / "window-test" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    old_dir_ = fs::current_path();
  }
  void TearDown() override {
    if (!old_dir_.empty()) fs::current_path(old_dir_);
  }

  // Runs the program on `device` in a window; `peer` gives the descriptor
  // of the link's far side once the program has opened it (-1 on failure),
  // and once the program is in its loop `act` does to it what the test
  // does, the program's window at hand.
  template <typename Peer, typename Act>
  Outcome Run(const std::string& device, Peer peer, Act act, const std::string& receiver = "") {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    fs::current_path(folder_);
    std::ofstream(folder_ / "config" / "CFIG108.ZOL", std::ios::binary)
        << "N0CALL    151430 +151430/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n9600\r\n"
        << (receiver.empty() ? "0" : "-1") << "\r\n37.75\r\n122.25\r\n64\r\n\r\n\r\nRELAY\r\n\r\n0\r\n";
    DesktopOptions options;
    options.sound = false;
    options.config_dir = (folder_ / "config").string();
    options.devices.com1 = device;
    if (!receiver.empty()) options.devices.com2 = receiver;
    std::string why;
    std::unique_ptr<DesktopPlatform> pf = DesktopPlatform::Create(options, &why);
    Outcome outcome;
    if (!pf) {
      ADD_FAILURE() << why;
      return outcome;
    }
    DesktopPlatform* window = pf.get();
    std::atomic<bool> done{false};
    std::thread driver([&] {
      const int fd = peer();
      if (fd >= 0 && ReadUntil(fd, "?ZOLT?", 20)) {
        outcome.started = true;
        outcome.before_kb = outcome.most_kb = ResidentKb();
        act(fd, window, &outcome, done);
      }
      // Then the window is closed, as often as it takes.
      while (!done) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      if (fd >= 0) close(fd);
    });
    outcome.status = RunZoltProgram(*pf, Options{});
    done = true;
    driver.join();
    return outcome;
  }

  void FloodFromATcpServer(const std::string& scheme);

  void Check(const Outcome& outcome, const char* what) {
    std::printf("%s: %ld kB before, at most %ld kB during; the key answered after %.3f s; %.0f MB sent\n", what,
                outcome.before_kb, outcome.most_kb, outcome.answer, static_cast<double>(outcome.sent) / 1e6);
    ASSERT_TRUE(outcome.started) << what << ": the program never sent its station query";
    EXPECT_GT(outcome.sent, 0u) << what;
    EXPECT_LE(outcome.most_kb - outcome.before_kb, kMostGrowthKb)
        << what << ": from " << outcome.before_kb << " kB to " << outcome.most_kb << " kB";
    EXPECT_GE(outcome.answer, 0) << what << ": Ctrl-P sent no test frame";
    EXPECT_LT(outcome.answer, 1.0) << what;
    EXPECT_EQ(outcome.status, 0) << what;
  }

  fs::path folder_;
  fs::path old_dir_;
};

const struct {
  FloodBytes bytes;
  const char* what;
} kFloods[] = {{FloodBytes::kRandom, "random bytes"}, {FloodBytes::kNoLineEnd, "bytes without an end"}};

// Each flood from a TCP server that the program connects to as `scheme`
// (tcp: a networked TNC, kiss-tcp: a modem's KISS port).
void WindowFlood::FloodFromATcpServer(const std::string& scheme) {
  for (const auto& flood : kFloods) {
    const int port = FreeTcpPort();
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    const Outcome outcome = Run(
        scheme + "127.0.0.1:" + std::to_string(port),
        [&] {
          pollfd p{listener, POLLIN, 0};
          return poll(&p, 1, 20000) > 0 ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        },
        FloodWith(flood.bytes));
    close(listener);
    Check(outcome, flood.what);
  }
}

TEST_F(WindowFlood, OnTcp) { FloodFromATcpServer("tcp:"); }

TEST_F(WindowFlood, OnAKissModemsTcpPort) { FloodFromATcpServer("kiss-tcp:"); }


TEST_F(WindowFlood, OnAPseudoTerminal) {
  for (const auto& flood : kFloods) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    const Outcome outcome = Run(
        slave, [&] { return dup(master); }, FloodWith(flood.bytes));
    close(master);
    Check(outcome, flood.what);
  }
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

// What the program digipeated during a flood of frames to repeat.
struct Repeats {
  int count = 0;
  double most_over = -1e9;  // the most air handed on beyond the time passed
  double after_flood = -1;  // when the last came, counted from the flood's end
};

// Another station on a zolt-tnc --kiss-hub channel sends distinct UI frames
// via RELAY, 5,000 a second for eight seconds: the program shows them,
// repeats no more of them than a 1200 bit/s channel carries (a few seconds
// of air ahead allowed), its repeats end within those few seconds after the
// flood, Ctrl-P three seconds in is answered within a second, and its
// memory stays within 30 MB.
TEST_F(WindowFlood, FramesToDigipeatThroughAKissHub) {
  const std::string hub_program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!fs::exists(hub_program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  const int port = FreeTcpPort();
  const pid_t hub = fork();
  ASSERT_GE(hub, 0);
  if (hub == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(hub_program.c_str(), "zolt-tnc", "--kiss-hub", std::to_string(port).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int station = -1;
  for (int i = 0; i < 100 && station < 0; ++i) {
    station = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(station, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(station);
      station = -1;
      poll(nullptr, 0, 50);
    }
  }
  ASSERT_GE(station, 0);

  constexpr double kFlood = 8, kAfter = 6, kRate = 5000, kKeying = 0.3;  // TXDELAY 30, as ZOLT leaves it on VHF
  Repeats repeats;
  const Outcome outcome = Run(
      "kiss-tcp:127.0.0.1:" + std::to_string(port), [&] { return dup(station); },
      [&](int fd, DesktopPlatform* window, Outcome* out, const std::atomic<bool>& done) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        kiss::Deframer deframer;
        std::string unsent;
        int made = 0;
        double pushed = -1, last_sample = 0, air = 0;
        const double start = Seconds();
        for (double now = start; now - start < kFlood + kAfter && !done; now = Seconds()) {
          for (const int due = static_cast<int>(std::min(now - start, kFlood) * kRate); made < due; ++made) {
            ax25::Frame frame;
            std::string why;
            ax25::ParseMonitorLine("K1ABC>BEACON,RELAY,WIDE2-1:flood frame " + std::to_string(made), &frame, &why);
            // What the hub does not take at once waits here, a little only.
            if (unsent.size() < 256 * 1024) unsent += kiss::DataFrame(ax25::Encode(frame));
          }
          if (!unsent.empty()) {
            const ssize_t n = write(fd, unsent.data(), unsent.size());
            if (n > 0) unsent.erase(0, static_cast<size_t>(n));
          }
          pollfd p{fd, POLLIN, 0};
          if (poll(&p, 1, 2) > 0) {
            char chunk[4096];
            const ssize_t n = read(fd, chunk, sizeof chunk);
            std::vector<std::string> frames;
            if (n > 0) deframer.Feed(std::string_view(chunk, static_cast<size_t>(n)), &frames);
            for (const std::string& bytes : frames) {
              ax25::Frame frame;
              std::string why;
              if (!ax25::Decode(bytes, &frame, &why)) continue;
              if (frame.info.rfind("Ping! ", 0) == 0 && pushed >= 0 && out->answer < 0) out->answer = now - pushed;
              if (frame.source.call == "K1ABC" && !frame.digipeaters.empty() && frame.digipeaters[0].flag) {
                ++repeats.count;
                air += ax25::Digipeater::AirTime(frame, kKeying);
                repeats.most_over = std::max(repeats.most_over, air - (now - start));
                repeats.after_flood = now - start - kFlood;
              }
            }
          }
          if (pushed < 0 && now - start > 3) {
            pushed = now;
            PushCtrlP(window);
          }
          if (now - last_sample > 0.1) {
            last_sample = now;
            out->most_kb = std::max(out->most_kb, ResidentKb());
            if (out->most_kb - out->before_kb > 20 * kMostGrowthKb) break;
          }
        }
        out->sent = static_cast<unsigned long long>(made);
      });
  close(station);
  kill(hub, SIGTERM);
  waitpid(hub, nullptr, 0);
  std::printf(
      "digipeat flood: %ld kB before, at most %ld kB during; Ctrl-P answered after %.3f s; %llu frames sent, "
      "%d repeated, the last %.2f s after the flood, at most %.2f s of air ahead\n",
      outcome.before_kb, outcome.most_kb, outcome.answer, outcome.sent, repeats.count, repeats.after_flood,
      repeats.most_over);
  ASSERT_TRUE(outcome.started);
  EXPECT_GE(outcome.sent, static_cast<unsigned long long>(kFlood * kRate));
  EXPECT_LE(outcome.most_kb - outcome.before_kb, kMostGrowthKb);
  EXPECT_GE(outcome.answer, 0) << "Ctrl-P sent no test frame";
  EXPECT_LT(outcome.answer, 1.0);
  EXPECT_GT(repeats.count, 0);
  EXPECT_LE(repeats.most_over, ax25::Digipeater::kAirAhead + 0.5);
  EXPECT_LE(repeats.after_flood, ax25::Digipeater::kAirAhead + 1.0);
  EXPECT_EQ(outcome.status, 0);
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

// The terminal mode (Ctrl-T) on a TNC that never stops sending: Escape,
// pressed two seconds into the flood, still ends it at once: the way out's
// byte 3 follows within a second. The flood holds no prompt, so ZOLT then
// waits 3 s for one, sends a carriage return, waits 3 s more, and turns the
// TNC's echo off 0.1 s later: "Echo OFF" comes 6.1 s after Escape. Random
// bytes hold runs of NUL bytes, the way a TNC's sign-on begins: each is
// taken for a restart, answered with the list (1.5 s at the shortest gaps,
// at most three times in the stay) before the echo off.
// D-31
TEST_F(WindowFlood, TheTerminalModeEndsWithEscapeDuringAFlood) {
  for (const auto& flood : kFloods) {
    const int port = FreeTcpPort();
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    double echo_off = -1;  // seconds from Escape to "Echo OFF"
    const Outcome outcome = Run(
        "tcp:127.0.0.1:" + std::to_string(port), [&] { return AcceptWithin(listener, 20000); },
        [&](int fd, DesktopPlatform* window, Outcome* out, const std::atomic<bool>& done) {
          PushKeyPress(window->Window(), SDLK_t, KMOD_LCTRL, SDL_SCANCODE_T);
          // The way in waits 6 s for the silent TNC before its echo on.
          if (!ReadUntil(fd, "Echo ON", 10)) return;  // in the terminal mode
          const double start = Seconds();
          Flooder flooder(fd, flood.bytes);
          double pushed = -1;
          while (Seconds() - start < 14 && echo_off < 0 && !done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            out->most_kb = std::max(out->most_kb, ResidentKb());
            if (pushed < 0 && Seconds() - start > 2) {
              // Nothing goes to the TNC in the terminal mode but the keys,
              // and Escape is not sent: the next byte 3 is the way out's.
              flooder.Watch("\x03");
              pushed = Seconds();
              PushKeyPress(window->Window(), SDLK_ESCAPE, KMOD_NONE, SDL_SCANCODE_ESCAPE);
            }
            if (pushed >= 0 && out->answer < 0 && flooder.Seen() >= 0) {
              out->answer = flooder.Seen() - pushed;
              flooder.Watch("Echo OFF");
            } else if (out->answer >= 0 && flooder.Seen() >= 0) {
              echo_off = flooder.Seen() - pushed;
            }
            if (out->most_kb - out->before_kb > 20 * kMostGrowthKb) break;
          }
          out->sent = flooder.Sent();
        });
    close(listener);
    Check(outcome, flood.what);
    std::printf("%s: echo off %.3f s after Escape\n", flood.what, echo_off);
    // (Random bytes may hold a line that begins with a prompt, which ends
    // the wait sooner.)
    if (flood.bytes == FloodBytes::kNoLineEnd) {
      EXPECT_GT(echo_off, 6.0) << flood.what << ": echo off before the TNC had its 6 s to answer";
    }
    EXPECT_GT(echo_off, 0) << flood.what << ": echo off never came";
    EXPECT_LT(echo_off, flood.bytes == FloodBytes::kRandom ? 11.0 : 6.6) << flood.what << ": echo off late";
  }
}

// A navigation receiver on COM2 (a pseudo-terminal) that never stops
// sending: the memory stays where it was and Ctrl-P is answered on COM1.
// D-31
TEST_F(WindowFlood, ANavigationReceiverThatNeverStops) {
  for (const auto& flood : kFloods) {
    const int port = FreeTcpPort();
    const int listener = Listen(port);
    ASSERT_GE(listener, 0);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string receiver = ptsname(master);
    const Outcome outcome = Run(
        "tcp:127.0.0.1:" + std::to_string(port), [&] { return AcceptWithin(listener, 20000); },
        [&](int fd, DesktopPlatform* window, Outcome* out, const std::atomic<bool>& done) {
          const double start = Seconds();
          Flooder flooder(dup(master), flood.bytes);
          double pushed = -1;
          std::string got;
          while (Seconds() - start < kFloodSeconds && !done) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
              char chunk[1024];
              const ssize_t n = read(fd, chunk, sizeof chunk);
              if (n > 0 && pushed >= 0 && out->answer < 0) {
                got.append(chunk, static_cast<size_t>(n));
                if (got.find("Ping! ") != std::string::npos) out->answer = Seconds() - pushed;
              }
            }
            out->most_kb = std::max(out->most_kb, ResidentKb());
            if (pushed < 0 && Seconds() - start > 3) {
              pushed = Seconds();
              PushCtrlP(window);
            }
            if (out->most_kb - out->before_kb > 20 * kMostGrowthKb) break;
          }
          out->sent = flooder.Sent();
        },
        receiver);
    close(master);
    close(listener);
    Check(outcome, flood.what);
  }
}

}  // namespace
}  // namespace zolt
