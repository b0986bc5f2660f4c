#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/window_frame.h"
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

// The window's picture at 1280 x 960 brought up to date: every row (a new
// screen), and one text row changed (a received line on row 24), as the
// window converts and scales them.
void BM_WindowPicture(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  Screen screen;
  screen.SetMode(VideoMode::Ega, EgaFont());
  for (int k = 0; k < 50; ++k) screen.Line(0, k * 7, 639, 349 - k * 7, k % 16);
  std::vector<uint32_t> pixels(1280 * 960);
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[static_cast<size_t>(c)] = Screen::PaletteRgb(c);
  WindowFrame frame;
  frame.SetTarget(pixels.data(), 1280 * 4, 1280, 960, PlacePage(1280, 960, false), colours, 0);
  frame.Draw(screen, {});
  int n = 0;
  for (auto _ : state) {
    if (whole) {
      frame.Invalidate();
    } else {
      screen.PrintAt(24, 1, "N0CALL>ZOLT:!3745.00N/12225.00W-line " + std::to_string(n++));
    }
    benchmark::DoNotOptimize(frame.Draw(screen, {}).size());
  }
  state.SetLabel(whole ? "every row" : "one text row");
}
BENCHMARK(BM_WindowPicture)->Arg(1)->Arg(0);

}  // namespace
}  // namespace zolt
