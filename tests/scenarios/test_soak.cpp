// A day on a busy channel: 24 simulated hours across midnight and the end
// of a month, a frame every 2 seconds from 100 stations (beacons, position
// reports, messages to the operator, acknowledgements of the operator's
// messages), with the operator composing, erasing and killing messages now
// and then. The program must keep running without an error, keep every
// counter within its table and the increment within its bounds, and its
// memory must stay flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/state_dump.h"
#include "platform/headless/headless.h"
#include "program/mainloop.h"
#include "program/startup.h"
#include "support/sanitized.h"
#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kHours = 24;

// AddressSanitizer holds freed memory back (its quarantine), so the
// process's size says nothing there; it finds leaks by itself at the end.
constexpr bool kMemoryIsMeasured = !kSanitized;
constexpr int kStations = 100;

std::string Config() {
  return ConfigScript({.home = "N0CALL    301200 +301200/3745.00N/12225.00W/Soak", .lon = "122.4", .range = "20"});
}

std::string Call(int station) { return "K" + NumBare(station) + "AA"; }

// Minutes and hundredths of a minute as the position reports write them.
std::string Minutes(double minutes) {
  const int hundredths = static_cast<int>(minutes * 100 + 0.5) % 6000;
  return TwoDigits(hundredths / 100) + "." + TwoDigits(hundredths % 100);
}

constexpr int kComposed = kHours * 3;  // one message every 20 minutes

// The day's traffic, one frame every 2 seconds, and the operator's keys.
// The TNC is the silent device that prints only these lines: the simulated
// TNC keeps a record of every frame and command it was given, which would
// grow the process's memory by itself.
std::string DayOfTraffic() {
  std::string script = "clock 2026-06-30 12:00:00\ntnc raw\n" + Config() + "start\nwait 2\n";
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int composed = 0;
  for (int t = 0; t < kHours * 3600; t += 2) {
    const int station = 1 + static_cast<int>(next(kStations));
    const std::string from = Call(station) + ">";
    const int hh = (12 + t / 3600) % 24, mm = t / 60 % 60;
    const std::string stamp = (t < 12 * 3600 ? "30" : "01") + TwoDigits(hh) + TwoDigits(mm);
    switch (next(10)) {
      case 0:
      case 1:
      case 2:
        script += "rx " + from + "BEACON:net check " + NumBare(next(50)) + "\n";
        break;
      case 3:
        script += "rx " + from + "ZOLT:N0CALL   :soak " + NumBare(t) + "{" + NumBare(next(10)) + "\n";
        break;
      default: {
        const double drift = (t % 3600) / 600.0;
        script += "rx " + from + "ZOLT:@" + stamp + "/37" + Minutes(station * 0.3 + drift) + "N/122" +
                  Minutes(station * 0.2 + drift) + "W/090/015/moving\n";
      }
    }
    // Every 20 minutes a message to K5AA, acknowledged a minute later and
    // then erased; every half hour the oldest received message killed.
    if (t % 1200 == 600) {
      script += "key \"S\" \"K5AA\" Enter \"soak message " + NumBare(composed) + "\" Enter\n";
      ++composed;
    }
    if (t % 1200 == 660) script += "rx K5AA>ZOLT:N0CALL   :ack" + NumBare((composed - 1) % 9 + 1) + "\n";
    if (t % 1200 == 700) script += "key \"E\"\n";
    if (t % 1800 == 900) script += "key \"K\"\n";
    script += "wait 2\n";
  }
  return script;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every counter within its table, the increment within its bounds.
void ExpectWithinBounds(const State& st, int hour) {
  EXPECT_EQ(st.LastError, 0) << hour;
  EXPECT_GE(st.LatestCount, 0) << hour;
  EXPECT_LE(st.LatestCount, LatestMax) << hour;
  EXPECT_LE(st.PositCount, PositMax) << hour;
  EXPECT_LE(st.AllCount, AllMax) << hour;
  EXPECT_LE(st.TrackCount, TrackMax) << hour;
  EXPECT_LE(st.ObjectCount, ObjectMax) << hour;
  EXPECT_GE(st.InMessageCount, 0) << hour;
  EXPECT_LE(st.InMessageCount, MessageMax) << hour;
  EXPECT_GE(st.OutMessageCount, 0) << hour;
  EXPECT_LE(st.OutMessageCount, OutMessageMax) << hour;
  EXPECT_LE(st.OutMessagePointer, st.OutMessageCount + 1) << hour;
  EXPECT_GE(st.HourColumn, 0) << hour;
  EXPECT_LE(st.HourColumn, 23) << hour;
  EXPECT_GE(st.TxIncrement, 10) << hour;
  EXPECT_LE(st.TxIncrement, 60) << hour;
}

TEST(Soak, ADayOnABusyChannel) {
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-out" / "soak";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  HeadlessPlatform pf(dir.string(), ZOLT_TEST_DATA_DIR, "soak.zs", ScriptReader(DayOfTraffic()));
  App app(pf);
  pf.state_dumper = [&app] { return DumpState(app.st); };
  ASSERT_TRUE(pf.OpenLogs() && pf.RunUntilStart()) << pf.Failure();

  std::vector<long> resident;  // at the end of each hour
  double next_hour = 3600;
  int acknowledged = 0;  // outgoing lines seen marked
  bool marked = false;
  try {
    StartUp(app, Options{});
    for (;;) {
      MainLoopPass(app);
      const bool now_marked = app.st.OutMessageCount >= 1 && Cols(app.st.OutMessages[1], 10, 15) == "*ACK* ";
      acknowledged += now_marked && !marked;
      marked = now_marked;
      if (pf.Monotonic() >= next_hour) {
        ExpectWithinBounds(app.st, static_cast<int>(next_hour / 3600));
        resident.push_back(ResidentKilobytes());
        next_hour += 3600;
      }
    }
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(pf.Failure(), "");
  EXPECT_TRUE(pf.ScriptEnded());
  ExpectWithinBounds(app.st, kHours);
  ASSERT_EQ(resident.size(), static_cast<size_t>(kHours));
  EXPECT_EQ(pf.DateText(), "07-01-2026");
  EXPECT_EQ(app.st.NowStamp, "011200");

  // The messages and acknowledgements kept flowing to the end: received
  // ones answered (and, once the table is full, refused), the operator's
  // own acknowledged (a few acknowledgements are lost in the command-mode
  // visits, as on the air).
  pf.FinishLogs();  // as the runner does at the end: the logs are buffered
  const std::string tx = ReadAll(dir / "tx.log");
  EXPECT_GT(Occurrences(tx, "    :ack"), 20);
  EXPECT_GT(Occurrences(tx, "    :rej"), 1000);
  EXPECT_GE(Occurrences(tx, "K5AA     :soak message "), kComposed);
  EXPECT_GT(acknowledged, kComposed * 3 / 4);
  EXPECT_EQ(app.st.InMessageCount, MessageMax);

  // Memory after the first hour (the tables and buffers have their size by
  // then) and at the end.
  std::printf("resident memory (kB) at the end of each hour:");
  for (long kb : resident) std::printf(" %ld", kb);
  std::printf("\n");
  if (kMemoryIsMeasured) {
    EXPECT_LE(resident.back() - resident.front(), 512);
  }
}

}  // namespace
}  // namespace zolt
