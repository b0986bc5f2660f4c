// Timing the whole program through the runner: a script run again and again
// in a fresh run folder, only the runs themselves timed.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/headless/runner.h"
#include "program/startup.h"

namespace zolt::bench {

inline void TimeScriptRuns(benchmark::State& state, const std::filesystem::path& script,
                           const std::filesystem::path& dir) {
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    RunnerOptions options;
    options.script = script.string();
    options.dir = dir.string();
    std::ostringstream err;
    state.ResumeTiming();
    const int status =
        RunScenario(options, [](Platform& platform) { return RunZoltProgram(platform, Options{}); }, err);
    if (status != 0) state.SkipWithError(("the run failed: " + err.str()).c_str());
  }
}

}  // namespace zolt::bench
