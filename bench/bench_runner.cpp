// The whole program through the scenario runner, as `zolt --script` runs
// it: the generated busy channel of 10 to 10,000 stations (bench/corpus.h),
// 100,000 lines in bursts of 15 a second, with its logs, saves, snapshots and
// state dumps written in a folder under the current one, so that the figure
// is that of the current folder's disk. Reported as lines per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "corpus.h"
#include "platform/headless/runner.h"
#include "program/startup.h"
#include "script_runs.h"

namespace {

constexpr long kLines = 100000;

void BM_RunnerCorpus(benchmark::State& state) {
  const int stations = static_cast<int>(state.range(0));
  const std::filesystem::path base = std::filesystem::current_path() / "zolt-bench-runner";
  std::filesystem::create_directories(base);
  const std::filesystem::path script = base / ("corpus-" + std::to_string(stations) + ".zs");
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << zolt::bench::CorpusScript(stations, kLines, 7);
  }
  zolt::bench::TimeScriptRuns(state, script, base / ("run-" + std::to_string(stations)));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}

BENCHMARK(BM_RunnerCorpus)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
