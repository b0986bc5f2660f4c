#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/screen.h"

namespace zolt {
namespace {

const Font* EgaFont() {
  static const std::optional<Font> font = [] {
    std::string why;
    return Font::LoadConsoleFont(14, &why);
  }();
  return font ? &*font : nullptr;
}

// A full text screen: every one of the 2000 cells printed, row by row, as
// the list screens repaint.
void BM_RepaintAllCells(benchmark::State& state) {
  const Font* font = EgaFont();
  if (!font) {
    state.SkipWithError("no console font");
    return;
  }
  Screen screen;
  screen.SetMode(VideoMode::Ega, font);
  std::string line;
  for (int c = 0; c < Screen::kCols; ++c) line += static_cast<char>(' ' + (c * 7) % 95);
  for (auto _ : state) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.Locate(row, 1);
      screen.Print(line);
    }
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * Screen::kRows * Screen::kCols);
}
BENCHMARK(BM_RepaintAllCells);

// The page turned into colours for the window, once per presentation.
void BM_PageToRgb(benchmark::State& state) {
  Screen screen;
  screen.SetMode(VideoMode::Ega, EgaFont());
  screen.SetTextColour(15, 1);
  for (int k = 0; k < 50; ++k) screen.Line(0, k * 7, 639, 349 - k * 7, k % 16);
  std::vector<uint32_t> rgb;
  for (auto _ : state) {
    screen.ToRgb(&rgb);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgb.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PageToRgb);

}  // namespace
}  // namespace zolt
