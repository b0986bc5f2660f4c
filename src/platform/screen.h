// The graphics page with its 25 x 80 text grid, as the EGA and CGA adapters
// gave it: one 8-bit indexed framebuffer that graphics and text both draw
// into, a text cursor that follows the BASIC print rules, and a shadow grid
// of the characters printed, for snapshots and tests.
//
// Coordinates are taken as doubles and rounded to the nearest pixel, so that
// callers pass their computed values as they stand; anything outside the
// page is clipped, however far away it lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace zolt {

enum class VideoMode { Ega, Cga16, Cga2 };

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kWidth = 640;

  Screen();

  // Sets the mode's size and font; clears the page and puts the cursor home.
  void SetMode(VideoMode mode, const Font* font);
  VideoMode Mode() const { return mode_; }
  int Width() const { return kWidth; }
  int Height() const { return height_; }
  int CharHeight() const { return char_height_; }

  // Graphics. Colours are the 16 PC colour numbers (taken modulo 16).
  void Clear();  // page to colour 0, grid to blanks, cursor to row 1, column 1
  void PSet(double x, double y, int colour);
  void Line(double x1, double y1, double x2, double y2, int colour);
  void Box(double x1, double y1, double x2, double y2, int colour);
  void FilledBox(double x1, double y1, double x2, double y2, int colour);
  // Vertical radius = radius x 4/3 x height / width, the BASIC aspect rule.
  void Circle(double cx, double cy, double radius, int colour);

  // Text. Rows 1..25, columns 1..80.
  void Locate(int row, int col);
  // Prints CP437 bytes at the cursor. A carriage return or a line feed in
  // the text is a line end (a line feed right after a carriage return is
  // part of the same line end).
  void Print(std::string_view text);
  // Locate, then Print.
  void PrintAt(int row, int col, std::string_view text) {
    Locate(row, col);
    Print(text);
  }
  // Prints text heard on the air (or typed) at the cursor with each line
  // end shown as a blank, so that a line feed inside it cannot end the row.
  void PrintBlanked(std::string_view text);
  void PrintBlankedAt(int row, int col, std::string_view text) {
    Locate(row, col);
    PrintBlanked(text);
  }
  // Locate, then `text` as it stands, which holds no line end and ends on
  // the row (as Print would print it).
  void PrintPlainAt(int row, int col, std::string_view text) {
    Locate(row, col);
    PutRun(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  // PrintBlankedAt for a text that ends on the row, where the pixel rows
  // `kept` (bit y: pixel row y of a cell) of the cells it covers already
  // show what graphics drew over them (a box's sides) and keep it: the page
  // ends as if the text were printed and those rows drawn again.
  void PrintBlankedUnder(int row, int col, std::string_view text, uint16_t kept);
  // A field of text that never moves the page: what fits from the column to
  // column 80 of the row, carriage returns and line feeds shown as blanks.
  // Map texts (call tags, city names, labels) are printed this way, so that
  // a tag near the right edge of row 25 cannot wrap and scroll the page.
  void PrintAtClipped(int row, int col, std::string_view text);
  // Moves to column 1 of the next row; on row 25 the page scrolls up a row.
  void NewLine();
  void SetTextColour(int foreground, int background);
  int TextColour() const { return fg_; }
  int BackgroundColour() const { return bg_; }
  int CursorRow() const { return row_; }
  // 81 while a wrap is pending after column 80.
  int CursorCol() const { return col_; }
  // The cursor and colours as they stand, to print somewhere else and come
  // back exactly (a pending wrap included).
  struct TextPlace {
    int row, col, fg, bg;
  };
  TextPlace Place() const { return {row_, col_, fg_, bg_}; }
  void Restore(const TextPlace& place) {
    row_ = place.row;
    col_ = place.col;
    fg_ = place.fg;
    bg_ = place.bg;
  }

  // A run of cells of one text row as they stand (characters, colours and
  // pixels, graphics drawn over them included), to be put back exactly.
  struct CellCopy {
    int row = 0, col = 0;
    std::vector<unsigned char> chars;
    std::vector<uint8_t> fg;
    std::vector<bool> shows;
    std::vector<uint8_t> pixels;  // the cells' pixel rows, one after another
  };
  CellCopy CopyCells(int row, int col, int count) const;
  void PutCells(const CellCopy& copy);
  // How many times the page has been cleared: a page redrawn since a
  // moment has a higher count.
  uint64_t Clears() const { return clears_; }

  // Shadow grid: the last character printed in each cell (CP437).
  unsigned char CharAt(int row, int col) const;
  // One row as printed, right-trimmed, in CP437.
  std::string RowText(int row) const;
  // The 25 rows, right-trimmed, as UTF-8 lines each ended by "\n".
  std::string SnapshotText() const;

  // Pixels as stored (colour indices), and as shown: colour 0 shows the
  // background colour, and in the 2-colour mode, which has no palette,
  // colour 0 is black and every other colour white.
  uint8_t PixelAt(int x, int y) const;
  int ShownColour(int x, int y) const;
  const std::vector<uint8_t>& Pixels() const {
    PaintAll();
    return pixels_;
  }
  // 0xRRGGBB of each pixel as shown, row by row.
  void ToRgb(std::vector<uint32_t>* out) const;
  // 0xRRGGBB that each stored colour index shows as.
  std::array<uint32_t, 16> ShownPalette() const;
  static uint32_t PaletteRgb(int colour);

  // A count of the changes to text row `row` (1..25): anything printed on
  // it, graphics reaching it, a scroll or a clear. While it stands, the row
  // shows what it showed when it was read.
  uint64_t RowChanges(int row) const {
    return row >= 1 && row <= kRows ? row_changes_[static_cast<size_t>(row - 1)] : 0;
  }

  // Set by every change, cleared by whoever presents the page.
  bool dirty = true;

 private:
  void PutChar(unsigned char c);
  // PutChar for each of n characters (no line ends among them).
  void PutRun(const unsigned char* text, size_t n);
  // PrintBlankedUnder's run of n cells from the cursor on row r+1, which
  // ends on the row: `lines` are the pixel rows of each still to paint.
  void PutCellsUnder(size_t r, const unsigned char* text, size_t n, uint16_t lines);
  void Scroll();
  void ClipPlot(int x, int y, int colour);
  void HorizontalRun(int x1, int x2, int y, int colour);
  void VerticalRun(int x, int y1, int y2, int colour);
  // Graphics are about to draw somewhere in pixels x1..x2 of rows y1..y2:
  // the text cells there are painted first if they wait to be, and no
  // longer show only their character afterwards.
  // `covered`: every pixel of x1..x2 on those rows is drawn (a level run).
  void Touch(int x1, int x2, int y1, int y2, bool covered = false);
  using CellBits = std::array<uint64_t, 2>;  // bit c of the row: column c+1
  // Paints pixel rows `lines` (bit y: the cell's pixel row y) of the
  // waiting cells in the columns `cols` of text row r (0-based).
  void PaintCells(size_t r, const CellBits& cols, uint16_t lines) const;
  // Marks pixel rows `lines` of the waiting cells in columns first..last
  // (0-based) as painted without painting them: graphics are about to
  // cover them whole.
  void DropLines(size_t r, int first, int last, uint16_t lines);
  // Paints the waiting cells of text row r whole.
  void PaintRow(size_t r) const;
  void PaintAll() const;

  // A circle's half-heights by column offset (`across`, for offsets
  // -floor(rx)..floor(rx)) and half-widths by row offset (`along`).
  struct CircleSteps {
    double rx = -1, ry = -1;
    std::vector<double> across, along;
    // The pixels the steps plot, as offsets from the centre's, and how far
    // they reach from it each way.
    std::vector<std::ptrdiff_t> offsets;
    std::vector<int> dx, dy;
    int reach_x = 0, reach_y = 0;
  };
  // Half the extent across the radius `other_radius` at `offset` along `radius`.
  static double CircleStep(double offset, double radius, double other_radius);
  static CircleSteps MakeCircleSteps(double rx, double ry);
  CircleSteps circle_steps_;

  // Each cell's pixels depend only on its character and colour, so that
  // printed text is painted lazily: PutChar notes the cell as waiting, and
  // its pixels are painted when graphics draw over it, the page scrolls, or
  // the pixels are looked at. A cell printed again with what it already
  // shows (no graphics over it since) is left alone by PutChar; PutRun
  // marks its whole run, which costs nothing until the cells are painted.
  std::array<CellBits, kRows> cell_shows_{};  // showing (or waiting to show) its grid character
  mutable std::array<CellBits, kRows> cell_waiting_{};
  mutable uint32_t rows_waiting_ = 0;  // bit r: row r has waiting cells
  // Of a waiting cell, the pixel rows still to be painted (bit y: row y).
  mutable std::array<std::array<uint16_t, kCols>, kRows> cell_lines_{};
  std::array<std::array<uint8_t, kCols>, kRows> cell_fg_{};
  // The glyph rows of every CP437 code as eight pixel bytes each (0xFF
  // where the glyph's bit is set), char_height_ rows a code.
  std::vector<uint64_t> glyph_rows_;

  void AllRowsChange() {
    for (uint64_t& n : row_changes_) ++n;
  }
  std::array<uint64_t, kRows> row_changes_{};

  VideoMode mode_ = VideoMode::Ega;
  const Font* font_ = nullptr;
  int height_ = 350;
  int char_height_ = 14;
  mutable std::vector<uint8_t> pixels_;  // text cells waiting are painted in const readers too
  std::array<std::array<unsigned char, kCols>, kRows> grid_{};
  int row_ = 1, col_ = 1;
  int fg_ = 15, bg_ = 0;
  uint64_t clears_ = 0;
};

// A text printed again and again at one place of the page (a status row).
// While nothing else has changed its row since it was last printed (the
// row's change count stands), the next text prints only the cells from the
// first that differs to the last: the others already show it.
class RowPrinter {
 public:
  struct Span {
    int first = 0, last = -1;  // the columns printed; none when first > last
  };
  // Whether the row still shows what was last printed at row, col, in the
  // colour text is printed in now.
  bool Shows(const Screen& screen, int row, int col) const {
    return held_ && row == row_ && col == col_ && screen.RowChanges(row) == changes_ && screen.TextColour() == colour_;
  }
  // Prints `text` (no longer than the rest of the row) at row, col as
  // PrintBlankedAt does, the cursor left where that leaves it, and returns
  // the columns it printed. While the row shows what was printed last, the
  // pixel rows `kept` of the cells printed again keep what they show (the
  // caller's own graphics over its text, drawn after it was printed whole).
  Span Print(Screen& screen, int row, int col, std::string_view text, uint16_t kept = 0);
  // What the caller has just printed whole at row, col (as PrintBlankedAt).
  void Printed(const Screen& screen, int row, int col, std::string_view text);
  // Nothing printed here is known to show any longer.
  void Forget() { held_ = false; }

 private:
  void Hold(const Screen& screen, int row, int col);

  bool held_ = false;
  int row_ = 0, col_ = 0, colour_ = 0;
  uint64_t changes_ = 0;
  std::string text_;  // what the row shows from col on, as it came (line ends and all)
};

// CP437 code to Unicode code point, and a code point as UTF-8.
char32_t Cp437ToUnicode(unsigned char c);
std::string Utf8(char32_t cp);

}  // namespace zolt
