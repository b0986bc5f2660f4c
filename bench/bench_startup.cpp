// From start to the first presented frame: the window opened, the EGA mode
// entered with its font, the title drawn and shown. Run it on a display
// (under Xvfb: xvfb-run -a build/bench/bench_startup); without one SDL's
// offscreen driver is used.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/app.h"
#include "core/state.h"
#include "map/title.h"
#include "platform/desktop/desktop.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (auto _ : state) {
    zolt::DesktopOptions options;
    options.sound = false;
    std::string error;
    auto platform = zolt::DesktopPlatform::Create(options, &error);
    if (!platform) {
      state.SkipWithError(error.c_str());
      return;
    }
    platform->EnterMode(zolt::VideoMode::Ega);
    zolt::App app(*platform);
    zolt::InitState(app.st, "EGA", false);
    zolt::ShowTitle(app);
    platform->Present();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
