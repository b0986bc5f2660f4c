#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace zolt {
namespace {

// The console fonts are a dependency of the program; every test here that
// looks at glyph pixels needs them.
const Font& ConsoleFont(int height) {
  static std::optional<Font> fonts[2];
  std::optional<Font>& font = fonts[height == 14 ? 0 : 1];
  if (!font) {
    std::string why;
    font = Font::LoadConsoleFont(height, &why);
    if (!font) ADD_FAILURE() << why;
    if (!font) font.emplace();
  }
  return *font;
}

class ScreenTest : public ::testing::Test {
 protected:
  void Enter(VideoMode mode) { screen.SetMode(mode, &ConsoleFont(mode == VideoMode::Ega ? 14 : 8)); }
  void SetUp() override { Enter(VideoMode::Ega); }

  int CountColour(int colour) const {
    int n = 0;
    for (const uint8_t p : screen.Pixels()) n += p == colour;
    return n;
  }
  // The first pixel row (from the top) holding the colour, -1 when none.
  int TopRow(int colour) const {
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x)
        if (screen.PixelAt(x, y) == colour) return y;
    return -1;
  }
  int LeftColumn(int colour) const {
    for (int x = 0; x < screen.Width(); ++x)
      for (int y = 0; y < screen.Height(); ++y)
        if (screen.PixelAt(x, y) == colour) return x;
    return -1;
  }

  Screen screen;
};

// Cells copied and put back come back exactly: text in its colours, a line
// drawn over them, and text still waiting to be painted when copied.
TEST_F(ScreenTest, CellsCopiedAndPutBackAreAsTheyWere) {
  screen.SetTextColour(14, 0);
  screen.PrintAt(2, 55, "Hook with cursr & Enter");
  screen.Line(0, 20, 639, 20, 12);  // across row 2
  screen.SetTextColour(11, 0);
  screen.PrintAt(2, 1, "waiting");  // not yet painted
  const std::vector<uint8_t> before = screen.Pixels();
  const std::string text = screen.RowText(2);
  const Screen::CellCopy copy = screen.CopyCells(2, 1, 80);
  screen.PrintAt(2, 60, "{TNC link down}      ");
  screen.PrintAt(2, 1, "XXXXXXX");
  ASSERT_NE(screen.Pixels(), before);
  screen.PutCells(copy);
  EXPECT_EQ(screen.RowText(2), text);
  EXPECT_TRUE(screen.Pixels() == before);
  // Printing the same text again over the put-back cells changes nothing.
  screen.SetTextColour(11, 0);
  screen.PrintAt(2, 1, "waiting");
  EXPECT_TRUE(screen.Pixels() == before);
  // A clear counts.
  const uint64_t clears = screen.Clears();
  screen.Clear();
  EXPECT_EQ(screen.Clears(), clears + 1);
}

std::vector<int> AllRows() {
  std::vector<int> rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(r);
  return rows;
}

TEST_F(ScreenTest, RowChangesCountWhatReachesEachRow) {
  const struct {
    const char* what;
    std::function<void(Screen&)> draw;
    std::vector<int> rows;  // the rows whose count moves
  } cases[] = {
      {"text on row 5", [](Screen& s) { s.PrintAt(5, 10, "text"); }, {5}},
      {"the same text again, nothing over it", [](Screen& s) { s.PrintAtClipped(5, 10, "text"); }, {}},
      {"a level line in row 3", [](Screen& s) { s.Line(0, 2 * 14 + 5, 639, 2 * 14 + 5, 4); }, {3}},
      {"a box across rows 7 to 9", [](Screen& s) { s.Box(10, 6 * 14, 100, 8 * 14 + 1, 2); }, {7, 8, 9}},
      {"a circle on rows 11 to 13", [](Screen& s) { s.Circle(200, 12 * 14 - 7, 10, 3); }, {11, 12, 13}},
      {"a point off the page", [](Screen& s) { s.PSet(-5, 400, 3); }, {}},
      {"a text run wrapping onto row 21",
       [](Screen& s) { s.PrintAt(20, 75, "0123456789"); }, {20, 21}},
      {"a scroll", [](Screen& s) { s.PrintAt(25, 1, "x\n"); }, AllRows()},
  };
  for (const auto& c : cases) {
    std::array<uint64_t, 26> before{};
    for (int r = 1; r <= 25; ++r) before[static_cast<size_t>(r)] = screen.RowChanges(r);
    c.draw(screen);
    std::vector<int> moved;
    for (int r = 1; r <= 25; ++r)
      if (screen.RowChanges(r) != before[static_cast<size_t>(r)]) moved.push_back(r);
    EXPECT_EQ(moved, c.rows) << c.what;
  }
  EXPECT_EQ(screen.RowChanges(0), 0u);
  EXPECT_EQ(screen.RowChanges(26), 0u);
}

// Texts printed one after another at one place through a RowPrinter, and
// the same printed whole on another page: whatever the texts (longer,
// shorter, to the last column, with line ends) and whatever came between,
// both pages show the same and leave the cursor in the same place.
TEST_F(ScreenTest, ARowPrinterEndsAsIfEachTextWerePrintedWhole) {
  Screen whole;
  whole.SetMode(VideoMode::Ega, &ConsoleFont(14));
  RowPrinter printer;
  const struct {
    int row, col;
    std::string text;
    std::function<void(Screen&)> between;
  } steps[] = {
      {25, 1, "Hrd: KB6ALZ>BEACON:first", nullptr},
      {25, 1, "Hrd: KB6ALZ>BEACON:firsT", nullptr},
      {25, 1, "Pos:W6AB>ZOLT:much longer than the line before it", nullptr},
      {25, 1, "short", nullptr},  // the longer line's tail still shows
      {25, 1, "short again, past where the last ended", nullptr},
      {25, 1, std::string(80, 'x'), nullptr},  // to the last column: the wrap waits
      {25, 1, std::string(79, 'x') + "y", nullptr},
      {25, 1, "a line\rend and\nanother", nullptr},
      {25, 1, "a line end and another", nullptr},
      {25, 1, "after a box", [](Screen& s) { s.Box(0, 24 * 14, 639, 25 * 14 - 1, 11); }},
      {25, 1, "after a box, again", nullptr},
      {25, 1, "after text", [](Screen& s) { s.PrintAt(25, 10, "over"); }},
      {25, 1, "in red", [](Screen& s) { s.SetTextColour(4, 0); }},
      {25, 1, "in red too", nullptr},
      {24, 8, "elsewhere", nullptr},
      {24, 8, "elsewhere", nullptr},  // nothing differs
      {25, 1, "after a scroll", [](Screen& s) { s.PrintAt(25, 1, "scroll\n"); }},
  };
  for (const auto& step : steps) {
    if (step.between) {
      step.between(screen);
      step.between(whole);
    }
    printer.Print(screen, step.row, step.col, step.text);
    whole.PrintBlankedAt(step.row, step.col, step.text);
    EXPECT_EQ(screen.RowText(step.row), whole.RowText(step.row)) << step.text;
    EXPECT_TRUE(screen.Pixels() == whole.Pixels()) << step.text;
    EXPECT_EQ(screen.CursorRow(), whole.CursorRow()) << step.text;
    EXPECT_EQ(screen.CursorCol(), whole.CursorCol()) << step.text;
  }
  // Only the cells that differ are printed while nothing else changed.
  printer.Print(screen, 25, 1, "0123456789");
  EXPECT_TRUE(printer.Shows(screen, 25, 1));
  const RowPrinter::Span span = printer.Print(screen, 25, 1, "0123X56Y89");
  EXPECT_EQ(span.first, 5);
  EXPECT_EQ(span.last, 8);
  EXPECT_FALSE(printer.Shows(screen, 25, 2));
  screen.PSet(3, 24 * 14 + 3, 2);
  EXPECT_FALSE(printer.Shows(screen, 25, 1));
}

// Text printed again between a box's sides that stay ends as text printed
// and the sides drawn again over it.
TEST_F(ScreenTest, TextPrintedUnderKeptRowsEndsAsIfTheRowsWereDrawnAgain) {
  const struct {
    int col;
    const char* text;
  } cases[] = {{8, "changed"},           {1, "from the first column"}, {60, "to the last column .."},
               {30, ""},                 {5, "a\nb"},                   {10, "ends in a line end\r"},
               {12, "\r\nline ends first"}};
  for (const auto& c : cases) {
    Screen under, again;
    for (Screen* s : {&under, &again}) {
      s->SetMode(VideoMode::Ega, &ConsoleFont(14));
      s->PrintAt(24, 1, "NewBcn:the text shown before, long enough");
      s->Box(0, 23 * 14, 639, 24 * 14 - 1, 10);
    }
    under.PrintBlankedUnder(24, c.col, c.text, static_cast<uint16_t>(1u | 1u << 13));
    again.PrintBlankedAt(24, c.col, c.text);
    const int n = static_cast<int>(std::string_view(c.text).size());
    if (n > 0) {
      again.Line((c.col - 1) * 8, 23 * 14, (c.col - 1 + n) * 8 - 1, 23 * 14, 10);
      again.Line((c.col - 1) * 8, 24 * 14 - 1, (c.col - 1 + n) * 8 - 1, 24 * 14 - 1, 10);
    }
    EXPECT_EQ(under.RowText(24), again.RowText(24)) << c.text;
    EXPECT_TRUE(under.Pixels() == again.Pixels()) << c.text;
    EXPECT_EQ(under.CursorCol(), again.CursorCol()) << c.text;
    // The cells show more than their characters: printed again with the
    // same ones, they are painted whole, the box's sides over them gone.
    under.PrintAtClipped(24, c.col, c.text);
    again.PrintAtClipped(24, c.col, c.text);
    EXPECT_TRUE(under.Pixels() == again.Pixels()) << c.text;
  }
}

TEST_F(ScreenTest, PlainTextPrintsAsPrintDoes) {
  const struct {
    int row, col;
    std::string text;
  } cases[] = {{25, 1, std::string(80, 'z')}, {25, 1, "status"}, {3, 70, "to the end"}, {1, 1, ""}};
  for (const auto& c : cases) {
    Screen plain, print;
    for (Screen* s : {&plain, &print}) s->SetMode(VideoMode::Ega, &ConsoleFont(14));
    plain.PrintPlainAt(c.row, c.col, c.text);
    print.PrintAt(c.row, c.col, c.text);
    EXPECT_EQ(plain.RowText(c.row), print.RowText(c.row)) << c.text;
    EXPECT_TRUE(plain.Pixels() == print.Pixels()) << c.text;
    EXPECT_EQ(plain.CursorCol(), print.CursorCol()) << c.text;  // 81: the wrap waits
    EXPECT_EQ(plain.CursorRow(), print.CursorRow()) << c.text;
  }
}

TEST_F(ScreenTest, LineEndsAndTheDeferredWrap) {
  struct Case {
    const char* name;
    std::string first, second;  // printed by two calls, so "second" is a new text
    int row, col;
  };
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {"80 characters wait at column 81", eighty, "", 1, 81},
      {"80 characters and CR move one row", eighty + "\r", "", 2, 1},
      {"80 characters and LF move one row", eighty + "\n", "", 2, 1},
      {"81 characters wrap", eighty + "y", "", 2, 2},
      {"CR LF in one text is one line end", "ab\r\ncd", "", 2, 3},
      {"LF CR is two line ends", "ab\n\rcd", "", 3, 3},
      {"two LFs are two line ends", "a\n\nb", "", 3, 2},
      {"an LF in the next text is its own line end", "ab\r", "\ncd", 3, 3},
  };
  for (const Case& c : cases) {
    screen.Clear();
    screen.Print(c.first);
    screen.Print(c.second);
    EXPECT_EQ(screen.CursorRow(), c.row) << c.name;
    EXPECT_EQ(screen.CursorCol(), c.col) << c.name;
  }
  screen.Clear();
  screen.Print(eighty + "y");
  EXPECT_EQ(screen.RowText(1), eighty);
  EXPECT_EQ(screen.RowText(2), "y");
}

TEST_F(ScreenTest, ALineEndOnTheLastRowScrollsTextAndPixels) {
  screen.Locate(1, 1);
  screen.Print("TOP");
  screen.Locate(25, 1);
  screen.Print("BOTTOM");
  const int ch = screen.CharHeight();
  // A mark in the blank part of row 25, to the right of the text.
  screen.PSet(600, 24 * ch + 3, 12);
  screen.NewLine();
  EXPECT_EQ(screen.RowText(24), "BOTTOM");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.PixelAt(600, 23 * ch + 3), 12);
  EXPECT_EQ(screen.PixelAt(600, 24 * ch + 3), 0);
}

TEST_F(ScreenTest, AWrapPastTheLastRowScrolls) {
  screen.Locate(25, 80);
  screen.Print("XY");
  EXPECT_EQ(screen.CharAt(24, 80), 'X');
  EXPECT_EQ(screen.CharAt(25, 1), 'Y');
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 2);
}

TEST_F(ScreenTest, LocateClampsToTheGrid) {
  const struct {
    int row, col, want_row, want_col;
  } cases[] = {{0, 0, 1, 1}, {-5, 40, 1, 40}, {26, 81, 25, 80}, {1000, -1000, 25, 1}, {12, 33, 12, 33}};
  for (const auto& c : cases) {
    screen.Locate(c.row, c.col);
    EXPECT_EQ(screen.CursorRow(), c.want_row) << c.row << "," << c.col;
    EXPECT_EQ(screen.CursorCol(), c.want_col) << c.row << "," << c.col;
  }
}

TEST_F(ScreenTest, DrawingFarOutsideOrAcrossTheEdgesStaysInside) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto start = std::chrono::steady_clock::now();
  screen.Line(nan, nan, 1e300, -1e300, 5);
  screen.Circle(320, 175, 1e9, 6);
  screen.Circle(nan, 100, 50, 6);
  screen.Circle(320, 175, inf, 6);
  screen.Circle(-1e12, 1e12, 1e12, 6);
  screen.Line(-1e9, -1e9, 1e9, 1e9, 1);
  screen.Line(-100, 10, 1000, 10, 2);
  screen.Line(-inf, 5, inf, 5, 3);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.5);

  // The diagonal crosses the whole page, the horizontal runs edge to edge.
  EXPECT_EQ(screen.PixelAt(0, 0), 1);
  EXPECT_EQ(screen.PixelAt(349, 349), 1);
  EXPECT_EQ(screen.PixelAt(0, 10), 2);
  EXPECT_EQ(screen.PixelAt(639, 10), 2);
  EXPECT_EQ(screen.PixelAt(0, 5), 3);
  EXPECT_EQ(screen.PixelAt(639, 5), 3);

  screen.Clear();
  screen.Box(-1e9, -1e9, -1e8, -1e8, 4);
  screen.Line(-50, -50, -10, 400, 4);
  screen.FilledBox(700, 0, 900, 100, 4);
  EXPECT_EQ(CountColour(4), 0);

  // A box over the top left corner shows only its right and bottom edges.
  screen.Box(-10, -10, 100, 50, 4);
  EXPECT_EQ(CountColour(4), 101 + 51 - 1);
  EXPECT_EQ(screen.PixelAt(100, 0), 4);
  EXPECT_EQ(screen.PixelAt(0, 50), 4);

  screen.FilledBox(-1e9, -1e9, 1e9, 1e9, 9);
  EXPECT_EQ(CountColour(9), screen.Width() * screen.Height());
}

// A circle wholly on the page and the same circle cut by an edge plot the
// same pixels where both are on the page.
TEST_F(ScreenTest, ACircleCutByAnEdgeIsTheWholeCircleCut) {
  const struct {
    double cx, cy;  // the cut circle's centre
  } cuts[] = {{3, 175},    {636, 175}, {320, 2},    {320, 347}, {1, 1},
              {-3, 175},   {639, 349}, {-200, 175}, {900, 175}, {320, -120}, {320, 520}};  // the last four off the page
  for (const double radius : {1.0, 2.5, 8.0, 8.6, 30.0, 100.0}) {
    Screen whole;
    whole.SetMode(VideoMode::Ega, nullptr);
    whole.Circle(320, 175, radius, 5);
    for (const auto& cut : cuts) {
      Screen part;
      part.SetMode(VideoMode::Ega, nullptr);
      part.Circle(cut.cx, cut.cy, radius, 5);
      int differ = 0, drawn = 0;
      for (int y = 0; y < part.Height(); ++y) {
        for (int x = 0; x < part.Width(); ++x) {
          const int wx = x + 320 - static_cast<int>(cut.cx), wy = y + 175 - static_cast<int>(cut.cy);
          const int expected = wx >= 0 && wx < 640 && wy >= 0 && wy < 350 ? whole.PixelAt(wx, wy) : 0;
          differ += part.PixelAt(x, y) != expected;
          drawn += part.PixelAt(x, y) == 5;
        }
      }
      EXPECT_EQ(differ, 0) << "radius " << radius << " at " << cut.cx << "," << cut.cy;
      const bool centre_on_page = cut.cx >= 0 && cut.cx < 640 && cut.cy >= 0 && cut.cy < 350;
      if (radius >= 8 && centre_on_page) EXPECT_GT(drawn, 0) << "radius " << radius << " at " << cut.cx << "," << cut.cy;
    }
  }
}

TEST_F(ScreenTest, CircleFollowsThePixelAspect) {
  const struct {
    VideoMode mode;
    double cy;
    int top;
  } cases[] = {
      {VideoMode::Ega, 250, 50},    // vertical radius 200
      {VideoMode::Cga16, 150, 36},  // vertical radius about 114
      {VideoMode::Cga2, 150, 36},
  };
  for (const auto& c : cases) {
    Enter(c.mode);
    screen.Circle(320, c.cy, 274, 7);
    EXPECT_EQ(TopRow(7), c.top) << static_cast<int>(c.mode);
    EXPECT_EQ(LeftColumn(7), 320 - 274) << static_cast<int>(c.mode);
  }
  // The two rings of the range display: half the range is half as high.
  Enter(VideoMode::Ega);
  screen.Circle(320, 200, 137, 7);
  EXPECT_EQ(TopRow(7), 100);
}

TEST_F(ScreenTest, PrintingPaintsTheWholeCell) {
  screen.FilledBox(0, 0, 639, 349, 4);
  screen.SetTextColour(14, 0);
  screen.Locate(1, 1);
  screen.Print(" A");
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(screen.PixelAt(x, y), 0) << x << "," << y;
  int glyph = 0, other = 0;
  for (int y = 0; y < 14; ++y) {
    for (int x = 8; x < 16; ++x) {
      const int p = screen.PixelAt(x, y);
      glyph += p == 14;
      other += p != 14 && p != 0;
    }
  }
  EXPECT_GT(glyph, 10);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(screen.PixelAt(16, 0), 4);
  EXPECT_EQ(screen.PixelAt(0, 14), 4);
}

// Text is painted when it is needed: whatever mix of printing and drawing,
// the page ends as it would with every cell painted at once.
TEST_F(ScreenTest, TextAndGraphicsInAnyOrderEndAsIfPaintedAtOnce) {
  using Step = std::function<void(Screen&)>;
  const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
      {"line over text, then the same text again",
       {[](Screen& s) { s.PrintAt(3, 5, "ABCDEF"); }, [](Screen& s) { s.Line(0, 30, 639, 30, 4); },
        [](Screen& s) { s.PrintAt(3, 5, "ABCDEF"); }}},
      {"box around a row, text printed inside it again and again",
       {[](Screen& s) { s.PrintAt(24, 1, "NewBcn:first"); }, [](Screen& s) { s.Box(0, 322, 639, 335, 10); },
        [](Screen& s) { s.PrintAt(24, 1, "NewBcn:second"); }, [](Screen& s) { s.Box(0, 322, 639, 335, 10); },
        [](Screen& s) { s.PrintAt(24, 1, "NewBcn:second"); }}},
      {"upright line and points through cells, colours changed",
       {[](Screen& s) { s.PrintAt(10, 1, std::string(80, 'X')); }, [](Screen& s) { s.Line(100, 0, 100, 349, 2); },
        [](Screen& s) { s.PSet(205, 131, 13); }, [](Screen& s) { s.SetTextColour(12, 0); },
        [](Screen& s) { s.PrintAt(10, 1, std::string(80, 'X')); }}},
      {"slanted line, circle and filled box over text",
       {[](Screen& s) { s.PrintAt(5, 10, "slanted"); }, [](Screen& s) { s.Line(60, 50, 200, 90, 6); },
        [](Screen& s) { s.Circle(100, 70, 30, 9); }, [](Screen& s) { s.FilledBox(90, 60, 120, 75, 3); },
        [](Screen& s) { s.PrintAt(5, 12, "ant"); }}},
      {"text waiting when the page scrolls",
       {[](Screen& s) { s.PrintAt(25, 1, "bottom row"); }, [](Screen& s) { s.Line(0, 340, 639, 340, 5); },
        [](Screen& s) { s.PrintAt(25, 1, "next"); }, [](Screen& s) { s.NewLine(); },
        [](Screen& s) { s.PrintAt(24, 3, "xt"); }}},
      {"level runs over waiting text, cut inside cells and on their edges",
       {[](Screen& s) { s.PrintAt(7, 1, std::string(80, '#')); }, [](Screen& s) { s.Line(13, 86, 50, 86, 3); },
        [](Screen& s) { s.Line(16, 91, 31, 91, 5); }, [](Screen& s) { s.FilledBox(3, 88, 60, 89, 6); },
        [](Screen& s) { s.PrintAt(7, 2, "ab"); }, [](Screen& s) { s.Line(0, 84, 7, 84, 7); }}},
      {"level runs within one cell, from its left edge and to its right edge",
       {[](Screen& s) { s.PrintAt(7, 1, std::string(10, '#')); }, [](Screen& s) { s.Line(8, 92, 10, 92, 2); },
        [](Screen& s) { s.Line(20, 93, 23, 93, 2); }, [](Screen& s) { s.Line(33, 94, 38, 94, 2); }}},
      {"text after a clear",
       {[](Screen& s) { s.PrintAt(1, 1, "before"); }, [](Screen& s) { s.Clear(); },
        [](Screen& s) { s.PrintAt(1, 1, "before"); }}},
  };
  for (const auto& [name, steps] : cases) {
    Screen lazy, eager;
    lazy.SetMode(VideoMode::Ega, &ConsoleFont(14));
    eager.SetMode(VideoMode::Ega, &ConsoleFont(14));
    for (const Step& step : steps) {
      step(lazy);
      step(eager);
      (void)eager.Pixels();  // every cell painted after every step
    }
    EXPECT_TRUE(lazy.Pixels() == eager.Pixels()) << name;
  }
}

TEST_F(ScreenTest, ABoxIsItsFourSidesAsLines) {
  const std::array<std::array<double, 4>, 6> boxes = {{{0, 322, 639, 335},
                                                        {100.4, 50.6, 20.2, 10.5},  // corners either way, rounded
                                                        {30, 40, 30, 90},           // no width
                                                        {30, 40, 90, 40},           // no height
                                                        {-50, -20, 700, 400},       // beyond every edge
                                                        {5, 5, 5, 5}}};
  for (const auto& [x1, y1, x2, y2] : boxes) {
    Screen box, lines;
    for (Screen* s : {&box, &lines}) {
      s->SetMode(VideoMode::Ega, &ConsoleFont(14));
      s->PrintAt(1, 1, std::string(80, 'M'));
      s->PrintAt(4, 1, std::string(80, 'M'));
      s->PrintAt(24, 1, std::string(80, 'M'));
    }
    box.Box(x1, y1, x2, y2, 10);
    lines.Line(x1, y1, x2, y1, 10);
    lines.Line(x2, y1, x2, y2, 10);
    lines.Line(x2, y2, x1, y2, 10);
    lines.Line(x1, y2, x1, y1, 10);
    EXPECT_TRUE(box.Pixels() == lines.Pixels()) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

TEST_F(ScreenTest, BlankedTextShowsLineEndsAsBlanksAndStaysOnItsRow) {
  screen.PrintAt(24, 1, "top");
  screen.PrintBlankedAt(25, 1, "a\rb\nc\r\nd");
  EXPECT_EQ(screen.RowText(25), "a b c  d");
  EXPECT_EQ(screen.RowText(24), "top");  // nothing scrolled
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 9);
  screen.PrintBlankedAt(25, 1, "");
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(ScreenTest, TextPrintedAgainOverGraphicsIsPaintedAgain) {
  Screen fresh;
  fresh.SetMode(VideoMode::Ega, &ConsoleFont(14));
  fresh.PrintAt(2, 3, "W6ABC");
  for (const bool look_between : {false, true}) {
    screen.Clear();
    screen.PrintAt(2, 3, "W6ABC");
    if (look_between) (void)screen.PixelAt(20, 20);
    screen.FilledBox(0, 14, 639, 27, 4);  // the whole of row 2
    screen.PrintAt(2, 3, "W6ABC");
    for (int y = 14; y < 28; ++y)
      for (int x = 16; x < 56; ++x) ASSERT_EQ(screen.PixelAt(x, y), fresh.PixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(screen.PixelAt(0, 14), 4);
  }
}

// D-17
TEST_F(ScreenTest, ShownColours) {
  // White on blue turns every unpainted pixel blue.
  screen.PSet(10, 10, 4);
  screen.SetTextColour(15, 1);
  EXPECT_EQ(screen.ShownColour(0, 0), 1);
  EXPECT_EQ(screen.ShownColour(10, 10), 4);
  std::vector<uint32_t> rgb;
  screen.ToRgb(&rgb);
  ASSERT_EQ(rgb.size(), 640u * 350u);
  EXPECT_EQ(rgb[0], 0x0000AAu);
  EXPECT_EQ(rgb[10 * 640 + 10], Screen::PaletteRgb(4));

  // The two-colour mode has black and white only.
  Enter(VideoMode::Cga2);
  screen.SetTextColour(15, 1);
  for (int colour = 1; colour < 16; ++colour) {
    screen.PSet(colour, 0, colour);
    EXPECT_EQ(screen.ShownColour(colour, 0), 15) << colour;
  }
  EXPECT_EQ(screen.ShownColour(100, 100), 0);
  screen.ToRgb(&rgb);
  EXPECT_EQ(rgb[3], 0xFFFFFFu);
  EXPECT_EQ(rgb[100 * 640], 0x000000u);
}

TEST_F(ScreenTest, ModesAndRows) {
  const struct {
    VideoMode mode;
    int height, char_height;
  } cases[] = {{VideoMode::Ega, 350, 14}, {VideoMode::Cga16, 200, 8}, {VideoMode::Cga2, 200, 8}};
  for (const auto& c : cases) {
    Enter(c.mode);
    EXPECT_EQ(screen.Height(), c.height);
    EXPECT_EQ(screen.CharHeight(), c.char_height);
    // Row 25's bottom pixel row is the last of the page.
    screen.Locate(25, 1);
    screen.SetTextColour(15, 0);
    screen.Print("\xDB");
    EXPECT_EQ(screen.PixelAt(0, c.height - 1), 15);
    EXPECT_EQ(screen.PixelAt(0, c.height - c.char_height - 1), 0);
  }
}

TEST_F(ScreenTest, CodePage437Text) {
  const struct {
    unsigned char code;
    char32_t unicode;
    const char* utf8;
  } cases[] = {
      {0x41, U'A', "A"},           {0xC9, U'\u2554', "\u2554"}, {0xB3, U'\u2502', "\u2502"},
      {0xCD, U'\u2550', "\u2550"}, {0x01, U'\u263A', "\u263A"}, {0xE1, U'\u00DF', "\u00DF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int{c.code};
    EXPECT_EQ(Utf8(c.unicode), c.utf8);
  }
  screen.Locate(3, 2);
  screen.Print("\xC9\xCD\xBB  ");
  const std::string snap = screen.SnapshotText();
  EXPECT_EQ(snap, "\n\n \u2554\u2550\u2557\n" + std::string(22, '\n'));
  EXPECT_EQ(screen.RowText(3), " \xC9\xCD\xBB");
}

TEST_F(ScreenTest, EveryChangeMarksThePageDirty) {
  const std::function<void(Screen&)> changes[] = {
      [](Screen& s) { s.PSet(1, 1, 2); },
      [](Screen& s) { s.Line(0, 0, 5, 5, 2); },
      [](Screen& s) { s.FilledBox(0, 0, 5, 5, 2); },
      [](Screen& s) { s.Circle(50, 50, 10, 2); },
      [](Screen& s) { s.Print("a"); },
      [](Screen& s) { s.SetTextColour(2, 1); },
      [](Screen& s) { s.Clear(); },
  };
  for (const auto& change : changes) {
    screen.dirty = false;
    change(screen);
    EXPECT_TRUE(screen.dirty);
  }
}

}  // namespace
}  // namespace zolt
