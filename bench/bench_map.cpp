// Loading a full map file (1000 records, 80 tags) and a full redraw of it
// with 50 stations and their tags. A redraw should never be what the
// operator waits for: the goal is well under a millisecond.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app.h"
#include "core/state.h"
#include "map/maplist.h"
#include "map/view.h"
#include "platform/headless/headless.h"
#include "text/number.h"
#include "text/text.h"

namespace {

// A map of the bay area at one unit a tenth of a minute: 20 polylines of
// 49 points each in turning colours, then 80 tags.
std::string FullMapFile() {
  std::string text = "39.75,ref lat\r\n125,ref lon\r\n600,units\r\n0,\r\n0,\r\n0,\r\n16,min range\r\nBenchmark map\r\n";
  const int colours[] = {11, 12, 4, 6, 15, 2, 14, 9};
  int records = 0;
  for (int line = 0; records < 999; ++line) {
    text += "0,0," + zolt::NumBare(colours[line % 8]) + ",line\r\n";
    ++records;
    for (int k = 0; k < 49 && records < 999; ++k, ++records) {
      const double x = 900 + 150 * line + 40 * std::sin(k * 0.3 + line);
      const double y = 300 + 30 * k;
      text += zolt::NumBare(std::round(x)) + "," + zolt::NumBare(std::round(y)) + "\r\n";
    }
  }
  text += "0,-1,0,tags\r\n";
  for (int t = 1; t <= 80; ++t)
    text += "Town " + zolt::NumBare(t) + "," + zolt::NumBare(37.2 + (t % 10) * 0.11) + "," +
            zolt::NumBare(121.4 + (t / 10) * 0.21) + ",64\r\n";
  return text;
}

struct Bench {
  Bench() : dir(Prepare()), pf(dir, "", "bench_map.zs", zolt::ScriptReader("start\nwait 1000000000\n")), app(pf) {
    pf.OpenLogs();
    pf.RunUntilStart();
    pf.EnterMode(zolt::VideoMode::Ega);
    zolt::InitState(app.st, "EGA", false);
    std::ofstream(std::filesystem::path(dir) / "MAPLIST.map", std::ios::binary)
        << "37.75,\r\n122.25,\r\n64,\r\n-7,\r\nFULL.map,37.75,122.25,120\r\n";
    std::ofstream(std::filesystem::path(dir) / "FULL.map", std::ios::binary) << FullMapFile();
    zolt::LoadMapList(app);
    zolt::State& st = app.st;
    st.PositList[0] = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
    for (int i = 1; i <= zolt::PositMax; ++i) {
      // Spread over the screen: 37 05 N to 37 50 N, 122 05 W to 122 55 W.
      const int lat_min = 5 + (i % 10) * 5, lon_min = 5 + (i / 10) * 10;
      st.PositList[static_cast<size_t>(i)] = zolt::Pad("STN" + zolt::NumBare(i), 9) + " 151430 @151400/37" +
                                             zolt::TwoDigits(lat_min) + ".00N/122" + zolt::TwoDigits(lon_min) +
                                             ".00W/090/020/bench";
    }
    st.PositCount = zolt::PositMax;
  }

  static std::string Prepare() {
    const auto dir = std::filesystem::temp_directory_path() / ("zolt-bench-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }

  std::string dir;
  zolt::HeadlessPlatform pf;
  zolt::App app;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_LoadMapFile(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    b.app.st.NextSlot = 0;
    zolt::LoadMapFile(b.app, 1);
    benchmark::DoNotOptimize(b.app.st.MapSlots[0].RecordCount);
  }
  if (b.app.st.MapSlots[0].RecordCount != 1000 || b.app.st.MapSlots[0].TagCount != 80)
    state.SkipWithError("the map file did not load whole");
}
BENCHMARK(BM_LoadMapFile)->Unit(benchmark::kMicrosecond);

void BM_RedrawMap(benchmark::State& state) {
  Bench& b = TheBench();
  zolt::RedrawMap(b.app);  // loads the map once; every redraw after draws from the cache
  for (auto _ : state) {
    zolt::RedrawMap(b.app);
    benchmark::DoNotOptimize(b.app.scr.Pixels().data());
  }
  if (b.app.st.MapSlots[static_cast<size_t>(b.app.st.ShownSlot)].RecordCount != 1000)
    state.SkipWithError("the full map is not the one drawn");
}
BENCHMARK(BM_RedrawMap)->Unit(benchmark::kMicrosecond);

}  // namespace
