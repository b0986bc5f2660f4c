/*
 * Fits the page into the window and repaints only the page rows that differ from the last picture.
 * PlacePage works out the place; SetTarget stores it with the pixel buffer and prepares the column
 * table; Draw compares the page with its own copy of the last one and hands changed rows to
 * DrawRow. Draw writes through the stored pointer, so SetTarget must come first, and again
 * whenever the buffer, its size or its format changes.
 */
#include "platform/desktop/window_frame.h"

#include <algorithm>
#include <cstring>

namespace zolt {
namespace {

// The original monitor's shape.
constexpr int kShownWidth = 640;
constexpr int kShownHeight = 480;

bool CursorOnRow(const CursorMark& cursor, int y) { return cursor.shown && y >= cursor.y0 && y < cursor.y1; }

}  // namespace

// D-19: the page at 4:3 as large as the window allows; D-29: full screen at whole multiples.
PagePlace PlacePage(int width, int height, bool whole_pixels) {
  PagePlace place;
  // The empty place has zero width and height, which Draw takes as nothing to draw.
  if (width <= 0 || height <= 0) return place;
  // For 1920 x 1080 this is min(3, 2) = 2, so whole multiples give 1280 x 960 at (320, 60);
  // otherwise the page is 1440 x 1080 at (240, 0).
  const int whole = std::min(width / kShownWidth, height / kShownHeight);
  if (whole_pixels && whole >= 1) {
    place.w = kShownWidth * whole;
    place.h = kShownHeight * whole;
  } else if (static_cast<long>(width) * kShownHeight > static_cast<long>(height) * kShownWidth) {
    place.h = height;
    place.w = std::max(1, static_cast<int>(static_cast<long>(height) * kShownWidth / kShownHeight));
  } else {
    place.w = width;
    place.h = std::max(1, static_cast<int>(static_cast<long>(width) * kShownHeight / kShownWidth));
  }
  place.x = (width - place.w) / 2;
  place.y = (height - place.h) / 2;
  return place;
}

void WindowFrame::SetTarget(uint32_t* pixels, int pitch, int width, int height, PagePlace place,
                            const std::array<uint32_t, 16>& colours, uint32_t black) {
  pixels_ = pixels;
  pitch_ = pitch;
  width_ = width;
  height_ = height;
  place_ = place;
  colours_ = colours;
  black_ = black;
  // Nearest neighbour, sampled at each drawable pixel's centre.
  column_of_.resize(static_cast<size_t>(std::max(place.w, 0)));
  // The result stays below kWidth, since 2x + 1 is less than 2w. At twice the page's width,
  // columns 0 and 1 show page column 0 and column 2 shows column 1.
  for (int x = 0; x < place.w; ++x)
    column_of_[static_cast<size_t>(x)] = static_cast<int>((2L * x + 1) * Screen::kWidth / (2L * place.w));
  line_.resize(column_of_.size());
  first_line_.clear();
  shown_height_ = 0;
  drawn_ = false;
}

std::vector<FrameRect> WindowFrame::Draw(const Screen& screen, const CursorMark& cursor) {
  std::vector<FrameRect> rects;
  rows_converted_ = 0;
  if (!pixels_ || place_.w <= 0 || place_.h <= 0) return rects;
  const int page_height = screen.Height();
  const std::vector<uint8_t>& page = screen.Pixels();
  const bool all = !drawn_ || page_height != shown_height_ || screen.BackgroundColour() != shown_background_ ||
                   screen.Mode() != shown_mode_;
  if (page_height != shown_height_) {
    // Each page row shows on the drawable rows whose centres fall in it.
    first_line_.assign(static_cast<size_t>(page_height) + 1, place_.h);
    // Going upwards leaves the topmost drawable row of each page row in the table. Four page rows
    // on two drawable rows give 2, 0, 2, 1, 2, where 2 marks a row not shown and the end.
    for (int y = place_.h - 1; y >= 0; --y)
      first_line_[static_cast<size_t>((2L * y + 1) * page_height / (2L * place_.h))] = y;
    // Rows not shown take the start of the next one, which makes them empty: the same example
    // becomes 0, 0, 1, 1, 2.
    for (int r = page_height - 1; r >= 0; --r)
      first_line_[static_cast<size_t>(r)] =
          std::min(first_line_[static_cast<size_t>(r)], first_line_[static_cast<size_t>(r) + 1]);
    shown_pixels_.assign(page.size(), 0);
  }

  // The table has an entry for every byte value, so no page byte can index past it; only the low
  // four bits count. The background colour indexes colours_ directly and must be 0 to 15.
  std::array<uint32_t, 256> shown{};
  for (int i = 0; i < 256; ++i) {
    int colour = i & 15;
    if (screen.Mode() == VideoMode::Cga2) {
      colour = colour ? 15 : 0;
    } else if (colour == 0) {
      colour = screen.BackgroundColour();
    }
    shown[static_cast<size_t>(i)] = colours_[static_cast<size_t>(colour)];
  }

  if (all) {
    // The bars around the page.
    for (int y = 0; y < height_; ++y) {
      uint32_t* line =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<size_t>(y) * pitch_);
      if (y < place_.y || y >= place_.y + place_.h) {
        std::fill(line, line + width_, black_);
      } else {
        std::fill(line, line + place_.x, black_);
        std::fill(line + place_.x + place_.w, line + width_, black_);
      }
    }
  }

  const bool cursor_moved = !(cursor == shown_cursor_);
  const size_t width = static_cast<size_t>(Screen::kWidth);
  int run_start = -1;
  // Neighbouring changed rows become one rectangle. `row` is the first row after the run, so its
  // first line is the run's bottom edge.
  auto end_run = [&](int row) {
    if (run_start < 0) return;
    const int top = first_line_[static_cast<size_t>(run_start)], bottom = first_line_[static_cast<size_t>(row)];
    if (bottom > top) rects.push_back({place_.x, place_.y + top, place_.w, bottom - top});
    run_start = -1;
  };
  for (int y = 0; y < page_height; ++y) {
    const uint8_t* now = &page[static_cast<size_t>(y) * width];
    uint8_t* before = &shown_pixels_[static_cast<size_t>(y) * width];
    bool changed = all || std::memcmp(now, before, width) != 0;
    // The cursor's old rows are redrawn as well as its new ones, or the old underline would stay
    // in the window.
    if (!changed && cursor_moved) changed = CursorOnRow(cursor, y) || CursorOnRow(shown_cursor_, y);
    if (!changed) {
      end_run(y);
      continue;
    }
    // The copy follows the comparison and keeps the page without the cursor, so a cursor never
    // counts as a changed page row.
    std::memcpy(before, now, width);
    DrawRow(screen, y, cursor, shown);
    if (run_start < 0) run_start = y;
  }
  end_run(page_height);
  // The bars were written too, so one rectangle for the whole drawable replaces the runs.
  if (all) rects.assign(1, {0, 0, width_, height_});

  drawn_ = true;
  shown_height_ = page_height;
  shown_background_ = screen.BackgroundColour();
  shown_mode_ = screen.Mode();
  shown_cursor_ = cursor;
  return rects;
}

void WindowFrame::DrawRow(const Screen& screen, int row, const CursorMark& cursor,
                          const std::array<uint32_t, 256>& shown) {
  const int top = first_line_[static_cast<size_t>(row)], bottom = first_line_[static_cast<size_t>(row) + 1];
  // On a page shown smaller than its own height, some rows have no drawable row; they are neither
  // converted nor counted.
  if (bottom <= top) return;
  ++rows_converted_;
  const uint8_t* page = &screen.Pixels()[static_cast<size_t>(row) * Screen::kWidth];
  uint32_t colours[Screen::kWidth];
  for (int x = 0; x < Screen::kWidth; ++x) colours[x] = shown[page[x]];
  if (CursorOnRow(cursor, row)) {
    const uint32_t mark = colours_[static_cast<size_t>(cursor.colour & 15)];
    // The mark goes over the converted colours, clipped to the page's width; the page itself is
    // untouched.
    for (int x = std::max(cursor.x0, 0); x < std::min(cursor.x1, static_cast<int>(Screen::kWidth)); ++x)
      colours[x] = mark;
  }
  uint32_t* line = line_.data();
  // The row is widened once, then copied to each drawable row that shows it.
  for (size_t x = 0; x < line_.size(); ++x) line[x] = colours[column_of_[x]];
  for (int y = top; y < bottom; ++y) {
    uint8_t* dst = reinterpret_cast<uint8_t*>(pixels_) + static_cast<size_t>(place_.y + y) * pitch_ +
                   static_cast<size_t>(place_.x) * sizeof(uint32_t);
    std::memcpy(dst, line, line_.size() * sizeof(uint32_t));
  }
}

}  // namespace zolt
