#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kCellWidth = 8;

// Code page 437 as the PC's character generator drew it: the control codes
// have their pictures (smileys, arrows, card suits), 0 is a blank and 255 the
// no-break space.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The 16 colours of the EGA's default palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint8_t ColourIndex(int colour) { return static_cast<uint8_t>(((colour % 16) + 16) % 16); }

// Where the first carriage return or line feed of a text stands, or its size.
size_t LineEndAt(std::string_view text) {
  if (text.empty()) return 0;
  const void* cr = std::memchr(text.data(), '\r', text.size());
  const size_t before = cr ? static_cast<size_t>(static_cast<const char*>(cr) - text.data()) : text.size();
  const void* lf = std::memchr(text.data(), '\n', before);
  return lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : before;
}

// Columns first..last (0-based, within the row) as a mask of each half.
std::array<uint64_t, 2> ColumnBits(int first, int last) {
  std::array<uint64_t, 2> bits{};
  for (int half = 0; half < 2; ++half) {
    const int lo = std::max(first - half * 64, 0), hi = std::min(last - half * 64, 63);
    if (lo > hi) continue;
    const uint64_t upto = hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1;
    bits[static_cast<size_t>(half)] = upto & ~((uint64_t{1} << lo) - 1);
  }
  return bits;
}

// Cohen-Sutherland: cuts the segment to the rectangle 0..xmax, 0..ymax.
// False when nothing of it lies inside.
bool ClipSegment(double* x1, double* y1, double* x2, double* y2, double xmax, double ymax) {
  auto code = [&](double x, double y) {
    int c = 0;
    if (x < 0) c |= 1;
    if (x > xmax) c |= 2;
    if (y < 0) c |= 4;
    if (y > ymax) c |= 8;
    return c;
  };
  int c1 = code(*x1, *y1), c2 = code(*x2, *y2);
  // Each pass moves one end onto an edge; rounding can need an extra pass,
  // never more than a few.
  for (int pass = 0; pass < 8; ++pass) {
    if ((c1 | c2) == 0) return true;
    if (c1 & c2) return false;
    const int out = c1 ? c1 : c2;
    double x = 0, y = 0;
    const double dx = *x2 - *x1, dy = *y2 - *y1;
    if (out & 8) {
      x = *x1 + dx * (ymax - *y1) / dy;
      y = ymax;
    } else if (out & 4) {
      x = *x1 + dx * (0 - *y1) / dy;
      y = 0;
    } else if (out & 2) {
      y = *y1 + dy * (xmax - *x1) / dx;
      x = xmax;
    } else {
      y = *y1 + dy * (0 - *x1) / dx;
      x = 0;
    }
    if (out == c1) {
      *x1 = x;
      *y1 = y;
      c1 = code(x, y);
    } else {
      *x2 = x;
      *y2 = y;
      c2 = code(x, y);
    }
  }
  return (c1 | c2) == 0;
}

}  // namespace

Screen::Screen() { SetMode(VideoMode::Ega, nullptr); }

void Screen::SetMode(VideoMode mode, const Font* font) {
  mode_ = mode;
  font_ = font;
  height_ = mode == VideoMode::Ega ? 350 : 200;
  char_height_ = mode == VideoMode::Ega ? 14 : 8;
  pixels_.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height_), 0);
  glyph_rows_.assign(static_cast<size_t>(256 * char_height_), 0);
  for (int c = 0; c < 256 && font_; ++c) {
    const uint8_t* glyph = font_->Glyph(static_cast<unsigned char>(c));
    for (int r = 0; r < char_height_ && r < font_->Height() && glyph; ++r) {
      uint8_t bytes[8];
      for (int b = 0; b < 8; ++b) bytes[b] = (glyph[r] & (0x80 >> b)) ? 0xFF : 0x00;
      std::memcpy(&glyph_rows_[static_cast<size_t>(c * char_height_ + r)], bytes, 8);
    }
  }
  // D-17
  // Changing the screen mode puts the colours back to white on black.
  fg_ = 15;
  bg_ = 0;
  Clear();
}

void Screen::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  for (auto& row : grid_) row.fill(' ');
  cell_shows_ = {};
  cell_waiting_ = {};
  rows_waiting_ = 0;
  row_ = 1;
  col_ = 1;
  ++clears_;
  AllRowsChange();
  dirty = true;
}

Screen::CellCopy Screen::CopyCells(int row, int col, int count) const {
  CellCopy copy;
  if (row < 1 || row > kRows || col < 1 || col > kCols || count < 1) return copy;
  count = std::min(count, kCols - col + 1);
  const size_t r = static_cast<size_t>(row - 1);
  if (rows_waiting_ & (uint32_t{1} << r)) PaintRow(r);
  copy.row = row;
  copy.col = col;
  const int y0 = (row - 1) * char_height_;
  const int lines = std::min(char_height_, height_ - y0);
  for (int k = col - 1; k < col - 1 + count; ++k) {
    const size_t c = static_cast<size_t>(k);
    copy.chars.push_back(grid_[r][c]);
    copy.fg.push_back(cell_fg_[r][c]);
    copy.shows.push_back((cell_shows_[r][c / 64] >> (c % 64)) & 1);
    for (int y = 0; y < lines; ++y) {
      const uint8_t* p = &pixels_[static_cast<size_t>(y0 + y) * kWidth + c * kCellWidth];
      copy.pixels.insert(copy.pixels.end(), p, p + kCellWidth);
    }
  }
  return copy;
}

void Screen::PutCells(const CellCopy& copy) {
  if (copy.chars.empty()) return;
  const size_t r = static_cast<size_t>(copy.row - 1);
  const int y0 = (copy.row - 1) * char_height_;
  const int lines = std::min(char_height_, height_ - y0);
  if (copy.pixels.size() != copy.chars.size() * static_cast<size_t>(lines * kCellWidth)) return;  // another mode's
  const uint8_t* from = copy.pixels.data();
  for (size_t i = 0; i < copy.chars.size(); ++i) {
    const size_t c = static_cast<size_t>(copy.col - 1) + i;
    const uint64_t bit = uint64_t{1} << (c % 64);
    grid_[r][c] = copy.chars[i];
    cell_fg_[r][c] = copy.fg[i];
    cell_lines_[r][c] = 0;
    cell_waiting_[r][c / 64] &= ~bit;
    if (copy.shows[i]) {
      cell_shows_[r][c / 64] |= bit;
    } else {
      cell_shows_[r][c / 64] &= ~bit;
    }
    for (int y = 0; y < lines; ++y, from += kCellWidth)
      std::memcpy(&pixels_[static_cast<size_t>(y0 + y) * kWidth + c * kCellWidth], from, kCellWidth);
  }
  if (!cell_waiting_[r][0] && !cell_waiting_[r][1]) rows_waiting_ &= ~(uint32_t{1} << r);
  ++row_changes_[r];
  dirty = true;
}

void Screen::ClipPlot(int x, int y, int colour) {
  if (x < 0 || x >= kWidth || y < 0 || y >= height_) return;
  pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = ColourIndex(colour);
}

void Screen::Touch(int x1, int x2, int y1, int y2, bool covered) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  // The cells of columns x1/8 to x2/8 as a mask of each half of the row.
  const CellBits cols = ColumnBits(x1 / kCellWidth, x2 / kCellWidth);
  // Of those, the cells a level run covers from edge to edge.
  const int inner_first = (x1 + kCellWidth - 1) / kCellWidth, inner_last = (x2 + 1) / kCellWidth - 1;
  for (int r = y1 / char_height_; r <= y2 / char_height_ && r < kRows; ++r) {
    const size_t row = static_cast<size_t>(r);
    ++row_changes_[row];
    // Only the pixel rows the graphics reach are painted now: the rest of
    // a waiting cell may wait on.
    const int top = std::max(y1 - r * char_height_, 0), bottom = std::min(y2 - r * char_height_, char_height_ - 1);
    const uint16_t lines = static_cast<uint16_t>(((1u << (bottom + 1)) - 1) & ~((1u << top) - 1));
    if (!((cell_waiting_[row][0] & cols[0]) | (cell_waiting_[row][1] & cols[1]))) {
      // nothing waits there
    } else if (covered) {
      // A level run paints over the whole width of the cells it spans:
      // their pixel rows it reaches need no painting first, only the cells
      // it cuts at its ends.
      if (inner_first <= inner_last) {
        const CellBits inner = ColumnBits(inner_first, inner_last);
        PaintCells(row, {cols[0] & ~inner[0], cols[1] & ~inner[1]}, lines);
        DropLines(row, inner_first, inner_last, lines);
      } else {
        PaintCells(row, cols, lines);
      }
    } else {
      PaintCells(row, cols, lines);
    }
    cell_shows_[row][0] &= ~cols[0];
    cell_shows_[row][1] &= ~cols[1];
  }
}

void Screen::PaintCells(size_t r, const CellBits& cols, uint16_t lines) const {
  const int y0 = static_cast<int>(r) * char_height_;
  const int n = std::min(char_height_, height_ - y0);
  const uint16_t on_page = static_cast<uint16_t>((1u << n) - 1);
  for (size_t half = 0; half < 2; ++half) {
    uint64_t done = 0;
    for (uint64_t bits = cell_waiting_[r][half] & cols[half]; bits; bits &= bits - 1) {
      const size_t k = half * 64 + static_cast<size_t>(__builtin_ctzll(bits));
      uint16_t& waiting = cell_lines_[r][k];
      const uint16_t paint = waiting & lines;
      const uint64_t* rows = &glyph_rows_[static_cast<size_t>(grid_[r][k]) * static_cast<size_t>(char_height_)];
      const uint64_t colour = cell_fg_[r][k] * 0x0101010101010101ULL;
      uint8_t* p = &pixels_[static_cast<size_t>(y0) * kWidth + k * kCellWidth];
      for (unsigned left = paint & on_page; left; left &= left - 1) {
        const int y = __builtin_ctz(left);
        const uint64_t row = rows[y] & colour;
        std::memcpy(p + static_cast<size_t>(y) * kWidth, &row, sizeof row);
      }
      waiting &= static_cast<uint16_t>(~paint);
      if (!waiting) done |= uint64_t{1} << (k % 64);
    }
    cell_waiting_[r][half] &= ~done;
  }
  if (!cell_waiting_[r][0] && !cell_waiting_[r][1]) rows_waiting_ &= ~(uint32_t{1} << r);
}

void Screen::DropLines(size_t r, int first, int last, uint16_t lines) {
  // Only a waiting cell's pixel rows count; a cell left waiting with none
  // to paint costs nothing and is taken off when it is next painted.
  const uint16_t keep = static_cast<uint16_t>(~lines);
  uint16_t* cell_lines = cell_lines_[r].data();
  for (int k = first; k <= last; ++k) cell_lines[k] &= keep;
}

void Screen::PaintRow(size_t r) const { PaintCells(r, {~uint64_t{0}, ~uint64_t{0}}, 0xFFFF); }

void Screen::PaintAll() const {
  for (uint32_t rows = rows_waiting_; rows; rows &= rows - 1) PaintRow(static_cast<size_t>(__builtin_ctz(rows)));
}

void Screen::HorizontalRun(int x1, int x2, int y, int colour) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  Touch(x1, x2, y, y, true);
  uint8_t* row = &pixels_[static_cast<size_t>(y) * kWidth];
  std::fill(row + x1, row + x2 + 1, ColourIndex(colour));
}

void Screen::VerticalRun(int x, int y1, int y2, int colour) {
  if (x < 0 || x >= kWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, height_ - 1);
  if (y1 > y2) return;
  Touch(x, x, y1, y2);
  const uint8_t c = ColourIndex(colour);
  uint8_t* p = &pixels_[static_cast<size_t>(y1) * kWidth + static_cast<size_t>(x)];
  for (int y = y1; y <= y2; ++y, p += kWidth) *p = c;
}

void Screen::PSet(double x, double y, int colour) {
  const int px = Round(x), py = Round(y);
  Touch(px, px, py, py);
  ClipPlot(px, py, colour);
  dirty = true;
}

void Screen::Line(double x1, double y1, double x2, double y2, int colour) {
  dirty = true;
  double ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2);
  // A level or upright line (every box outline) is one run of pixels,
  // the same ones the stepping below would plot.
  if (ay == by) {
    HorizontalRun(static_cast<int>(std::min(ax, bx)), static_cast<int>(std::max(ax, bx)), static_cast<int>(ay), colour);
    return;
  }
  if (ax == bx) {
    VerticalRun(static_cast<int>(ax), static_cast<int>(std::min(ay, by)), static_cast<int>(std::max(ay, by)), colour);
    return;
  }
  if (!ClipSegment(&ax, &ay, &bx, &by, kWidth - 1, height_ - 1)) return;
  int x = Round(ax), y = Round(ay);
  const int xe = Round(bx), ye = Round(by);
  Touch(x, xe, y, ye);
  const int dx = std::abs(xe - x), dy = -std::abs(ye - y);
  const int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    ClipPlot(x, y, colour);
    if (x == xe && y == ye) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Screen::Box(double x1, double y1, double x2, double y2, int colour) {
  // The four sides, as Line draws level and upright lines.
  dirty = true;
  const int ax = Round(x1), ay = Round(y1), bx = Round(x2), by = Round(y2);
  HorizontalRun(std::min(ax, bx), std::max(ax, bx), ay, colour);
  VerticalRun(bx, std::min(ay, by), std::max(ay, by), colour);
  HorizontalRun(std::min(ax, bx), std::max(ax, bx), by, colour);
  VerticalRun(ax, std::min(ay, by), std::max(ay, by), colour);
}

void Screen::FilledBox(double x1, double y1, double x2, double y2, int colour) {
  dirty = true;
  const int xa = Round(std::fmin(x1, x2)), xb = Round(std::fmax(x1, x2));
  const int ya = std::max(Round(std::fmin(y1, y2)), 0), yb = std::min(Round(std::fmax(y1, y2)), height_ - 1);
  for (int y = ya; y <= yb; ++y) HorizontalRun(xa, xb, y, colour);
}

void Screen::Circle(double cx, double cy, double radius, int colour) {
  dirty = true;
  if (!std::isfinite(radius)) return;
  const double x0 = Round(cx), y0 = Round(cy);
  const double rx = std::fabs(radius);
  const double ry = rx * 4.0 / 3.0 * height_ / kWidth;
  const uint8_t c = ColourIndex(colour);
  // fmax(-1, fmin(v, top)), a NaN taken as top.
  auto limit = [](double v, double top) {
    if (!(v < top)) v = top;
    if (v < -1.0) v = -1.0;
    return static_cast<int>(v);
  };
  Touch(limit(x0 - rx - 1, kWidth), limit(x0 + rx + 1, kWidth), limit(y0 - ry - 1, height_),
        limit(y0 + ry + 1, height_));
  auto plot = [&](double x, double y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < height_)
      pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = c;
  };
  if (rx < 0.5) {
    plot(x0, y0);
    return;
  }
  // The curve is traced once per screen column and once per screen row it
  // crosses, so that steep and flat parts both stay joined up, and a circle
  // of any size costs no more than the screen is wide and high. The steps
  // depend only on the radii: the symbols' circles, all of one size, take
  // theirs from the table of the last circle drawn.
  const CircleSteps* steps = nullptr;
  if (rx <= kWidth) {
    if (circle_steps_.rx != rx || circle_steps_.ry != ry) circle_steps_ = MakeCircleSteps(rx, ry);
    steps = &circle_steps_;
  }
  if (steps) {
    // A circle wholly off the page plots nothing; one wholly on it is its
    // table's pixels around its centre; one across an edge, those of them
    // on the page.
    if (x0 + steps->reach_x < 0 || x0 - steps->reach_x >= kWidth || y0 + steps->reach_y < 0 ||
        y0 - steps->reach_y >= height_)
      return;
    const int cx0 = static_cast<int>(x0), cy0 = static_cast<int>(y0);
    if (cx0 - steps->reach_x >= 0 && cx0 + steps->reach_x < kWidth && cy0 - steps->reach_y >= 0 &&
        cy0 + steps->reach_y < height_) {
      uint8_t* centre = &pixels_[static_cast<size_t>(cy0) * kWidth + static_cast<size_t>(cx0)];
      for (const std::ptrdiff_t offset : steps->offsets) centre[offset] = c;
      return;
    }
    for (size_t k = 0; k < steps->dx.size(); ++k) {
      const int x = cx0 + steps->dx[k], y = cy0 + steps->dy[k];
      if (x >= 0 && x < kWidth && y >= 0 && y < height_)
        pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = c;
    }
    return;
  }
  const double xa = std::fmax(0.0, x0 - std::floor(rx)), xb = std::fmin(kWidth - 1.0, x0 + std::floor(rx));
  for (double x = xa; x <= xb; ++x) {
    const double dy = steps ? steps->across[static_cast<size_t>(x - x0 + std::floor(rx))] : CircleStep(x - x0, rx, ry);
    plot(x, y0 - dy);
    plot(x, y0 + dy);
  }
  if (ry < 0.5) return;
  const double ya = std::fmax(0.0, y0 - std::floor(ry)), yb = std::fmin(height_ - 1.0, y0 + std::floor(ry));
  for (double y = ya; y <= yb; ++y) {
    const double dx = steps ? steps->along[static_cast<size_t>(y - y0 + std::floor(ry))] : CircleStep(y - y0, ry, rx);
    plot(x0 - dx, y);
    plot(x0 + dx, y);
  }
}

double Screen::CircleStep(double offset, double radius, double other_radius) {
  const double t = offset / radius;
  return std::round(other_radius * std::sqrt(std::fmax(0.0, 1.0 - t * t)));
}

Screen::CircleSteps Screen::MakeCircleSteps(double rx, double ry) {
  CircleSteps steps;
  steps.rx = rx;
  steps.ry = ry;
  for (double i = -std::floor(rx); i <= std::floor(rx); ++i) steps.across.push_back(CircleStep(i, rx, ry));
  for (double i = -std::floor(ry); i <= std::floor(ry); ++i) steps.along.push_back(CircleStep(i, ry, rx));
  auto add = [&steps](double dx, double dy) {
    steps.offsets.push_back(static_cast<std::ptrdiff_t>(dy) * kWidth + static_cast<std::ptrdiff_t>(dx));
    steps.dx.push_back(static_cast<int>(dx));
    steps.dy.push_back(static_cast<int>(dy));
    steps.reach_x = std::max(steps.reach_x, static_cast<int>(std::fabs(dx)));
    steps.reach_y = std::max(steps.reach_y, static_cast<int>(std::fabs(dy)));
  };
  for (size_t k = 0; k < steps.across.size(); ++k) {
    const double dx = static_cast<double>(k) - std::floor(rx), dy = steps.across[k];
    add(dx, -dy);
    add(dx, dy);
  }
  if (ry >= 0.5) {
    for (size_t k = 0; k < steps.along.size(); ++k) {
      const double dy = static_cast<double>(k) - std::floor(ry), dx = steps.along[k];
      add(-dx, dy);
      add(dx, dy);
    }
  }
  return steps;
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void Screen::Print(std::string_view text) {
  bool after_cr = false;
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch == '\r') {
      NewLine();
      after_cr = true;
      ++i;
      continue;
    }
    if (ch == '\n') {
      if (!after_cr) NewLine();
      after_cr = false;
      ++i;
      continue;
    }
    after_cr = false;
    // The characters up to the next line end go in as runs along a row.
    const size_t end = i + LineEndAt(text.substr(i));
    PutRun(reinterpret_cast<const unsigned char*>(text.data() + i), end - i);
    i = end;
  }
}

void Screen::PrintBlanked(std::string_view text) {
  static constexpr unsigned char kBlank = ' ';
  while (!text.empty()) {
    const size_t end = LineEndAt(text);
    PutRun(reinterpret_cast<const unsigned char*>(text.data()), end);
    if (end == text.size()) break;
    PutRun(&kBlank, 1);
    text.remove_prefix(end + 1);
  }
  dirty = true;
}

void Screen::PrintBlankedUnder(int row, int col, std::string_view text, uint16_t kept) {
  const int first = col - 1, last = col - 1 + static_cast<int>(text.size()) - 1;
  if (!text.empty() && row >= 1 && row <= kRows && first >= 0 && last < kCols) {
    // A text that ends on the row (the new-beacon row, every line heard):
    // its cells are put in with the kept rows left out and as showing more
    // than their characters at once, as printing it and then dropping
    // those rows would leave them.
    Locate(row, col);
    const size_t r = static_cast<size_t>(row - 1);
    const uint16_t lines = static_cast<uint16_t>(((1u << char_height_) - 1) & ~static_cast<unsigned>(kept));
    static constexpr unsigned char kBlank = ' ';
    for (;;) {
      const size_t end = LineEndAt(text);
      PutCellsUnder(r, reinterpret_cast<const unsigned char*>(text.data()), end, lines);
      if (end == text.size()) break;
      PutCellsUnder(r, &kBlank, 1, lines);
      text.remove_prefix(end + 1);
      if (text.empty()) break;
    }
    dirty = true;
    return;
  }
  PrintBlankedAt(row, col, text);
  if (text.empty() || row_ != row) return;
  if (first < 0 || last >= kCols) return;
  // As a level run over those rows would leave the cells: the kept rows
  // need no painting, and the cells show more than their characters.
  const size_t r = static_cast<size_t>(row - 1);
  DropLines(r, first, last, kept);
  const CellBits cols = ColumnBits(first, last);
  cell_shows_[r][0] &= ~cols[0];
  cell_shows_[r][1] &= ~cols[1];
}

void Screen::PrintAtClipped(int row, int col, std::string_view text) {
  Locate(row, col);
  const size_t room = static_cast<size_t>(kCols - col_ + 1);
  for (const char ch : text.substr(0, std::min(room, text.size())))
    PutChar(ch == '\r' || ch == '\n' ? ' ' : static_cast<unsigned char>(ch));
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ >= kRows) {
    Scroll();
  } else {
    ++row_;
  }
}

void Screen::PutChar(unsigned char c) {
  // The wrap after column 80 waits for the next character, so that a line
  // of exactly 80 characters and its line end move down only one row.
  if (col_ > kCols) NewLine();
  const size_t r = static_cast<size_t>(row_ - 1), k = static_cast<size_t>(col_ - 1);
  const uint64_t bit = uint64_t{1} << (k % 64);
  uint64_t& shows = cell_shows_[r][k / 64];
  const uint8_t fg = ColourIndex(fg_);
  if (!((shows & bit) && grid_[r][k] == c && cell_fg_[r][k] == fg)) {
    ++row_changes_[r];
    grid_[r][k] = c;
    cell_fg_[r][k] = fg;
    shows |= bit;
    cell_waiting_[r][k / 64] |= bit;
    cell_lines_[r][k] = static_cast<uint16_t>((1u << char_height_) - 1);
    rows_waiting_ |= uint32_t{1} << r;
  }
  ++col_;
  dirty = true;
}

void Screen::PutCellsUnder(size_t r, const unsigned char* text, size_t n, uint16_t lines) {
  if (n == 0) return;
  const size_t k0 = static_cast<size_t>(col_ - 1);
  std::memcpy(&grid_[r][k0], text, n);
  std::memset(&cell_fg_[r][k0], ColourIndex(fg_), n);
  std::fill_n(&cell_lines_[r][k0], n, lines);
  const CellBits run = ColumnBits(static_cast<int>(k0), static_cast<int>(k0 + n - 1));
  for (size_t half = 0; half < 2; ++half) {
    cell_shows_[r][half] &= ~run[half];
    cell_waiting_[r][half] |= run[half];
  }
  rows_waiting_ |= uint32_t{1} << r;
  ++row_changes_[r];
  col_ += static_cast<int>(n);
}

void Screen::PutRun(const unsigned char* text, size_t n) {
  const uint8_t fg = ColourIndex(fg_);
  const uint16_t all_lines = static_cast<uint16_t>((1u << char_height_) - 1);
  while (n > 0) {
    // As PutChar: the wrap after column 80 waits for the next character.
    if (col_ > kCols) NewLine();
    const size_t r = static_cast<size_t>(row_ - 1), k0 = static_cast<size_t>(col_ - 1);
    const size_t m = std::min(n, static_cast<size_t>(kCols) - k0);
    // Every cell of the run waits to be painted whole: one that already
    // showed the same character ends with the same pixels.
    std::memcpy(&grid_[r][k0], text, m);
    std::memset(&cell_fg_[r][k0], fg, m);
    std::fill_n(&cell_lines_[r][k0], m, all_lines);
    const CellBits run = ColumnBits(static_cast<int>(k0), static_cast<int>(k0 + m - 1));
    for (size_t half = 0; half < 2; ++half) {
      cell_shows_[r][half] |= run[half];
      cell_waiting_[r][half] |= run[half];
    }
    rows_waiting_ |= uint32_t{1} << r;
    ++row_changes_[r];
    col_ += static_cast<int>(m);
    text += m;
    n -= m;
  }
  dirty = true;
}

void Screen::Scroll() {
  PaintAll();
  const size_t band = static_cast<size_t>(char_height_) * kWidth;
  std::memmove(pixels_.data(), pixels_.data() + band, pixels_.size() - band);
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(band), pixels_.end(), uint8_t{0});
  for (int r = 0; r + 1 < kRows; ++r) {
    grid_[static_cast<size_t>(r)] = grid_[static_cast<size_t>(r + 1)];
    cell_fg_[static_cast<size_t>(r)] = cell_fg_[static_cast<size_t>(r + 1)];
    cell_shows_[static_cast<size_t>(r)] = cell_shows_[static_cast<size_t>(r + 1)];
  }
  grid_[kRows - 1].fill(' ');
  cell_shows_[kRows - 1] = {};
  AllRowsChange();
  dirty = true;
}

void Screen::SetTextColour(int foreground, int background) {
  fg_ = ColourIndex(foreground);
  bg_ = ColourIndex(background);
  dirty = true;
}

unsigned char Screen::CharAt(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return ' ';
  return grid_[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
}

std::string Screen::RowText(int row) const {
  if (row < 1 || row > kRows) return {};
  const auto& cells = grid_[static_cast<size_t>(row - 1)];
  return RTrim(std::string_view(reinterpret_cast<const char*>(cells.data()), cells.size()));
}

std::string Screen::SnapshotText() const {
  std::string out;
  for (const auto& cells : grid_) {
    std::string line;
    for (const unsigned char c : cells) line += Utf8(Cp437ToUnicode(c));
    out += RTrim(line);
    out += '\n';
  }
  return out;
}

uint8_t Screen::PixelAt(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= height_) return 0;
  if (const size_t r = static_cast<size_t>(y / char_height_); rows_waiting_ & (uint32_t{1} << r)) PaintRow(r);
  return pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

int Screen::ShownColour(int x, int y) const {
  const int p = PixelAt(x, y);
  // The 640 x 200 two-colour mode has no palette: black, and white for
  // everything drawn.
  // D-17: colour 0 is always black in the 2-colour mode.
  if (mode_ == VideoMode::Cga2) return p ? 15 : 0;
  return p ? p : bg_;
}

std::array<uint32_t, 16> Screen::ShownPalette() const {
  std::array<uint32_t, 16> shown{};
  for (int i = 0; i < 16; ++i) {
    int colour = i;
    if (mode_ == VideoMode::Cga2) {
      colour = colour ? 15 : 0;
    } else if (colour == 0) {
      colour = bg_;
    }
    shown[static_cast<size_t>(i)] = kPalette[static_cast<size_t>(colour)];
  }
  return shown;
}

void Screen::ToRgb(std::vector<uint32_t>* out) const {
  const std::array<uint32_t, 16> shown = ShownPalette();
  PaintAll();
  out->resize(pixels_.size());
  uint32_t* dst = out->data();
  for (const uint8_t p : pixels_) *dst++ = shown[p & 15];
}

uint32_t Screen::PaletteRgb(int colour) { return kPalette[ColourIndex(colour)]; }

namespace {

uint64_t FirstEight(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

RowPrinter::Span RowPrinter::Print(Screen& screen, int row, int col, std::string_view text, uint16_t kept) {
  const int n = static_cast<int>(text.size());
  if (!Shows(screen, row, col)) {
    screen.PrintBlankedAt(row, col, text);
    Printed(screen, row, col, text);
    return {col, col + n - 1};
  }
  // The texts are compared as they came: a line end shown as a blank only
  // prints that blank again. Beyond what was printed last, nothing is known.
  const size_t known = std::min(text_.size(), text.size());
  size_t first = 0;
  while (first + 8 <= known && FirstEight(text_.data() + first) == FirstEight(text.data() + first)) first += 8;
  while (first < known && text_[first] == text[first]) ++first;
  size_t end = text.size();
  if (end <= text_.size()) {
    while (end >= first + 8 && FirstEight(text_.data() + end - 8) == FirstEight(text.data() + end - 8)) end -= 8;
    while (end > first && text_[end - 1] == text[end - 1]) --end;
  }
  Span span;
  if (first < end) {
    screen.PrintBlankedUnder(row, col + static_cast<int>(first), text.substr(first, end - first), kept);
    span = {col + static_cast<int>(first), col + static_cast<int>(end) - 1};
  }
  // The cursor where printing the whole text leaves it, a wrap after the
  // last column pending as it would be.
  screen.Restore({row, col + n, screen.TextColour(), screen.BackgroundColour()});
  // The tail of a longer text printed before still shows.
  if (text_.size() < text.size()) text_.resize(text.size());
  text_.replace(0, text.size(), text);
  Hold(screen, row, col);
  return span;
}

void RowPrinter::Printed(const Screen& screen, int row, int col, std::string_view text) {
  text_.assign(text);
  Hold(screen, row, col);
}

void RowPrinter::Hold(const Screen& screen, int row, int col) {
  held_ = true;
  row_ = row;
  col_ = col;
  colour_ = screen.TextColour();
  changes_ = screen.RowChanges(row);
}

char32_t Cp437ToUnicode(unsigned char c) { return kCp437[c]; }

std::string Utf8(char32_t cp) {
  std::string out;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace zolt
