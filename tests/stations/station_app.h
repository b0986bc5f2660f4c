// An App on the headless platform with a silent TNC on port 1, for tests,
// benchmarks and fuzz targets that feed monitor lines straight to the
// received-line handler (the benchmark and the fuzz targets include it from
// here). The own station is N0CALL with its default lines,
// the clock starts at 2026-06-15 14:30:00 (or the script's clock) and moves
// only through Advance or the program's own waits; the script's long wait
// lets it move freely.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef ZOLT_BINARY_DIR
#include <gtest/gtest.h>
#endif

#include "core/app.h"
#include "core/state.h"
#include "core/time_stamps.h"
#include "platform/headless/headless.h"
#include "platform/links/link.h"
#include "receive/parser.h"
#include "stations/lists.h"
#include "transmit/scheduler.h"

namespace zolt::testing {

// `Platform` is the headless platform or one derived from it (the
// benchmark's, whose speaker keeps no log).
template <typename Platform = HeadlessPlatform>
class BasicStationApp {
 public:
  // `setup` goes before "start" (clock, seed ...), `script` after it (keys
  // for the waits of a screen).
  BasicStationApp(const std::string& folder, const std::string& setup = "", const std::string& script = "")
      : dir(folder),
        pf(folder, "", "stations.zs", ScriptReader("tnc raw\n" + setup + "start\n" + script + "wait 100000000\n")),
        app(pf),
        st(app.st) {
    ok = pf.OpenLogs() && pf.RunUntilStart() && pf.EnterMode(VideoMode::Ega);
    std::string error;
    ok = ok && pf.OpenPort(1, "COM1:", 9600, &error) != nullptr;
    tnc = dynamic_cast<InjectLink*>(pf.Port(1));
    ok = ok && tnc != nullptr;
    Reset();
  }

  // Everything back to the state right after start-up, the clock where it is.
  void Reset() {
    InitState(st, "EGA", false);
    st.MyCall = "N0CALL   ";
    st.MyCallTrimmed = "N0CALL";
    UpdateTimeStamps(app);
    st.LatestList[0] = st.MyCall + " " + st.NowStampSp + "@" + st.NowStamp + "/ZOLT 1.14 on line.";
    st.PositList[0] = st.MyCall + " " + st.NowStampSp + "+" + st.NowStamp + "/0000.00N/00000.00W/Default Posit";
    st.HfFactor = 1;  // as after the first transmit cycle on VHF
    st.CurrentScreen = "MAP";
    HourlyStep(app);
    st.PortBuffer.clear();
    if (tnc) tnc->ReadAll();
  }

  // The TNC prints these bytes and the handler takes what it can.
  void Feed(const std::string& bytes) {
    tnc->Inject(bytes);
    HandleReceived(app);
  }
  // One monitor line, ended as the TNC ends it.
  void Rx(const std::string& line) { Feed(line + "\r\n"); }
  void RxAll(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    Feed(bytes);
  }

  void Advance(double seconds) {
    pf.Wait(seconds, kWakeOnTime);
    UpdateTimeStamps(app);
  }

  std::string Row(int row) const { return app.scr.RowText(row); }
  // The lines of a file the run wrote in its folder (the logs flushed
  // first, as a snapshot flushes them).
  // A file of the run's folder once every save asked for is made (the
  // platform's files wait for them).
  std::filesystem::path SavedPath(const std::string& name) {
    pf.files();
    return std::filesystem::path(dir) / name;
  }
  std::vector<std::string> FileLines(const std::string& name) {
    pf.FlushLogs();
    std::ifstream in(SavedPath(name), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  std::string dir;
  Platform pf;
  App app;
  State& st;
  InjectLink* tnc = nullptr;
  bool ok = false;
};

using StationApp = BasicStationApp<>;

#ifdef ZOLT_BINARY_DIR
// A folder of its own under the build tree for each test.
inline std::string StationDir(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "unit-out" / "stations" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// The folder of the running test, named after it (the cases of a
// parameterised test run side by side under ctest, each in its own).
inline std::string StationDir() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return StationDir(name);
}
#endif

}  // namespace zolt::testing
