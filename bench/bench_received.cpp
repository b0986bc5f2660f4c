// The received-line path: monitor lines of a busy channel from the TNC port
// through HandleReceived (header checks, list upkeep, position and
// navigation decoding, the status line and the new-beacon notice), in
// bursts of 15 lines, about what a 9600 baud channel carries in a second.
// Reported as lines per second. The Corpus benchmarks run the same path on
// a generated channel of 10 to 10,000 stations (bench/corpus.h), 100,000
// lines each: decode with the reduced display, shown with rows 24 and 25.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/stations/station_app.h"
#include "corpus.h"
#include "receive/parser.h"

namespace {

constexpr size_t kBurst = 15;

// The capture's lines, \xHH and \\ decoded, in bursts ready to inject.
std::vector<std::string> Bursts(size_t* lines) {
  std::ifstream in(std::filesystem::path(ZOLT_FIXTURE_DIR) / "busy_channel" / "channel.log", std::ios::binary);
  std::vector<std::string> bursts;
  std::string line, burst;
  size_t count = 0;
  while (std::getline(in, line)) {
    std::string bytes;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
        bytes += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
        bytes += '\\';
        ++i;
      } else {
        bytes += line[i];
      }
    }
    burst += bytes + "\r\n";
    if (++count % kBurst == 0) {
      bursts.push_back(burst);
      burst.clear();
    }
  }
  if (!burst.empty()) bursts.push_back(burst);
  *lines = count;
  return bursts;
}

// The headless platform with a speaker that only counts, as the desktop's
// queues its tones for the audio thread: the runner's sound log, written
// and flushed line by line, is not part of the path.
class QuietPlatform : public zolt::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void Tone(double, double) override { ++sounds; }
  void Bell() override { ++sounds; }
  long sounds = 0;
};

using BenchApp = zolt::testing::BasicStationApp<QuietPlatform>;

BenchApp& Rig() {
  static std::unique_ptr<BenchApp> rig = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zolt-bench-received";
    std::filesystem::create_directories(dir);
    return std::make_unique<BenchApp>(dir.string());
  }();
  return *rig;
}

// `full_display`: the normal display, where every line is shown on row 25
// and new beacons on row 24; off, the reduced map display, which shows
// neither. `log_on`: whether the 99th new text of each pass writes the
// beacon log to disk (with LOG off the list is cut back all the same).
// Times the received-line path over `bursts`, each injected at the port
// and handled to the end, with the display and the beacon log as given.
void TimeBursts(benchmark::State& state, const std::vector<std::string>& bursts, long lines, bool full_display,
                bool log_on) {
  BenchApp& s = Rig();
  if (!s.ok || lines == 0) {
    state.SkipWithError("no headless platform or no lines");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    s.Reset();
    s.st.LogOn = log_on;
    s.st.FullDisplay = full_display;
    state.ResumeTiming();
    for (const std::string& burst : bursts) {
      s.tnc->Inject(burst);
      while (zolt::ReceivedWaiting(s.app)) zolt::HandleReceived(s.app);
    }
    benchmark::DoNotOptimize(s.st.LatestCount);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
}

void ReceivedLines(benchmark::State& state, bool full_display, bool log_on) {
  size_t lines = 0;
  const std::vector<std::string> bursts = Bursts(&lines);
  TimeBursts(state, bursts, static_cast<long>(lines), full_display, log_on);
}

void BM_ReceivedLines(benchmark::State& state) { ReceivedLines(state, false, false); }
void BM_ReceivedLinesShown(benchmark::State& state) { ReceivedLines(state, true, false); }
void BM_ReceivedLinesShownAndLogged(benchmark::State& state) { ReceivedLines(state, true, true); }

constexpr long kCorpusLines = 100000;

// The corpus of `stations` stations in bursts of 15 lines.
const std::vector<std::string>& CorpusBursts(int stations) {
  static std::vector<std::pair<int, std::vector<std::string>>> made;
  for (const auto& [n, bursts] : made)
    if (n == stations) return bursts;
  zolt::bench::Corpus corpus(stations, 7);
  std::vector<std::string> bursts;
  std::string burst;
  for (long n = 0; n < kCorpusLines; ++n) {
    burst += corpus.Line(n);
    burst += "\r\n";
    if ((n + 1) % zolt::bench::kCorpusBurst == 0) {
      bursts.push_back(std::move(burst));
      burst.clear();
    }
  }
  if (!burst.empty()) bursts.push_back(burst);
  made.emplace_back(stations, std::move(bursts));
  return made.back().second;
}

void CorpusLines(benchmark::State& state, bool full_display) {
  TimeBursts(state, CorpusBursts(static_cast<int>(state.range(0))), kCorpusLines, full_display, false);
}

void BM_CorpusDecode(benchmark::State& state) { CorpusLines(state, false); }
void BM_CorpusShown(benchmark::State& state) { CorpusLines(state, true); }

// The whole corpus of 2,000 stations arriving at once, as after a link
// that held its lines back: one burst of 100,000 lines, to be compared with
// BM_CorpusDecode/2000, which has the same lines in bursts of 15.
void BM_CorpusOneBurst(benchmark::State& state) {
  std::string all;
  for (const std::string& burst : CorpusBursts(2000)) all += burst;
  TimeBursts(state, {all}, kCorpusLines, false, false);
}

BENCHMARK(BM_CorpusDecode)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusShown)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusOneBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivedLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivedLinesShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceivedLinesShownAndLogged)->Unit(benchmark::kMicrosecond);

}  // namespace
