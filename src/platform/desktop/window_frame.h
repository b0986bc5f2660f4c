// The window's picture of the page: where the page stands in the window,
// and the page scaled into the window's own pixels, row by row, converting
// and writing only the rows that changed since the picture was last drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace zolt {

// The page's place in a drawable of a size, in its pixels.
struct PagePlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PagePlace&) const = default;
};

// The page at the 4:3 shape of the monitor, centred. As large as the
// drawable allows, or, with `whole_pixels`, at the largest whole multiple
// of 640 x 480 that fits (so that every pixel of the page is as wide as
// every other), the rest left black; below one whole multiple, as large as
// it allows.
PagePlace PlacePage(int width, int height, bool whole_pixels);

// A rectangle of the drawable, in its pixels.
struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The text cursor's underline as the window shows it (never on the page).
struct CursorMark {
  bool shown = false;
  int x0 = 0, x1 = 0;  // page pixels x0..x1-1
  int y0 = 0, y1 = 0;  // page rows y0..y1-1
  int colour = 0;
  bool operator==(const CursorMark&) const = default;
};

class WindowFrame {
 public:
  // The pixels drawn into: 32 bits each, `pitch` bytes a row, of a
  // drawable of width x height; `colours` are the 16 colours in the
  // drawable's own pixel format, `black` the bars'. Everything is drawn
  // again at the next Draw.
  void SetTarget(uint32_t* pixels, int pitch, int width, int height, PagePlace place,
                 const std::array<uint32_t, 16>& colours, uint32_t black);
  bool HasTarget() const { return pixels_ != nullptr; }
  PagePlace Place() const { return place_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Forgets what was drawn: the next Draw draws everything.
  void Invalidate() { drawn_ = false; }

  // Draws what changed of the page and the cursor since the last Draw, and
  // gives the rectangles of the drawable it wrote (none when nothing
  // changed; the whole drawable after SetTarget or Invalidate).
  std::vector<FrameRect> Draw(const Screen& screen, const CursorMark& cursor);

  // Pixel rows of the page converted by the last Draw (for measuring).
  int RowsConverted() const { return rows_converted_; }

 private:
  void DrawRow(const Screen& screen, int row, const CursorMark& cursor, const std::array<uint32_t, 256>& shown);

  uint32_t* pixels_ = nullptr;
  int pitch_ = 0, width_ = 0, height_ = 0;
  PagePlace place_;
  std::array<uint32_t, 16> colours_{};
  uint32_t black_ = 0;
  // Of each drawable column of the page, the page column it shows; of each
  // page row, the first drawable row showing it (and one past the last).
  std::vector<int> column_of_;
  std::vector<int> first_line_;
  std::vector<uint32_t> line_;

  // What the last Draw showed.
  bool drawn_ = false;
  std::vector<uint8_t> shown_pixels_;
  int shown_height_ = 0;
  int shown_background_ = -1;
  VideoMode shown_mode_ = VideoMode::Ega;
  CursorMark shown_cursor_;
  int rows_converted_ = 0;
};

}  // namespace zolt
