// A flood of frames to digipeat through the whole program: the scenario
// runner with `tnc kiss` (ZOLT's TNC-2 command layer on a scripted modem)
// hears 64,000 distinct UI frames, 5,000 a second, either via its alias
// RELAY not yet repeated (so each is a candidate for repeating) or the same
// frames already repeated by RELAY (heard, not digipeated). The two costs
// are compared: the first is to stay within twice the second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/runner.h"
#include "program/startup.h"
#include "script_runs.h"

namespace {

constexpr int kFrames = 64000;
constexpr int kBurst = 1000;  // frames in a fifth of a second

std::string FloodScript(bool via_alias) {
  std::string script =
      "clock 2026-06-30 12:00:00\ntnc kiss\n"
      "file \\CFIG108.ZOL\nN0CALL    301200 +301200/3745.00N/12225.00W/Digi\nCOM1:\nTNC\n9600\n 0 \n 37.75 \n"
      " 122.4 \n 20 \n\n\nRELAY\n\n 0 \nend\nstart\nwait 10\n";
  const std::string path = via_alias ? ",RELAY,WIDE2-1:" : ",RELAY*,WIDE2-1:";
  for (int n = 0; n < kFrames; ++n) {
    script += "rx K" + std::to_string(n % 10) + "ABC>BEACON" + path + "flood frame number " + std::to_string(n) + "\n";
    if ((n + 1) % kBurst == 0) script += "wait 0.2\n";
  }
  script += "wait 30\nstate end\n";
  return script;
}

void BM_DigipeatFlood(benchmark::State& state) {
  const bool via_alias = state.range(0) != 0;
  const std::filesystem::path base = std::filesystem::current_path() / "zolt-bench-digipeat";
  std::filesystem::create_directories(base);
  const std::filesystem::path script = base / (via_alias ? "via-alias.zs" : "repeated.zs");
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << FloodScript(via_alias);
  }
  zolt::bench::TimeScriptRuns(state, script, base / (via_alias ? "run-via-alias" : "run-repeated"));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
  state.SetLabel(via_alias ? "via the alias, distinct" : "already repeated");
}

// 0: the frames already repeated; 1: the same frames via the alias.
BENCHMARK(BM_DigipeatFlood)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
