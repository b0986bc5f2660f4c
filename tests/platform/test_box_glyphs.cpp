// The double-line box characters drawn for fonts that lack them: each arm
// reaches the cell's edge as a single or a double line where the
// character's name says, and the console fonts show them double.
#include "platform/box_glyphs.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font.h"

namespace zolt {
namespace {

// The arms of each character, from its Unicode name: 0 none, 1 single, 2 double.
struct Arms {
  unsigned char code;
  int up, down, left, right;
};
const Arms kArms[] = {
    {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0},
    {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0}, {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {198, 1, 1, 0, 2}, {199, 2, 2, 0, 1},
    {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2}, {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2},
    {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1},
    {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2},
};

// An upright arm at the top or bottom row; a level arm's rows at an edge.
uint8_t UprightBits(int arm) { return arm == 0 ? 0x00 : arm == 1 ? 0x18 : 0x36; }
std::set<int> LevelRows(int arm, int line_row) {
  if (arm == 0) return {};
  if (arm == 1) return {line_row};
  return {line_row - 1, line_row + 1};
}

TEST(BoxGlyphs, EveryArmMeetsItsEdgeAsItsNameSays) {
  for (const auto& [height, line_row] : std::vector<std::pair<int, int>>{{14, 7}, {8, 4}}) {
    for (const Arms& a : kArms) {
      SCOPED_TRACE(std::to_string(a.code) + " height " + std::to_string(height));
      ASSERT_TRUE(IsDoubleLineBox(a.code));
      std::vector<uint8_t> rows(static_cast<size_t>(height), 0xAA);
      ASSERT_TRUE(DrawDoubleLineBox(a.code, height, line_row, rows.data()));
      EXPECT_EQ(rows.front(), UprightBits(a.up));
      EXPECT_EQ(rows.back(), UprightBits(a.down));
      std::set<int> left, right;
      for (int r = 0; r < height; ++r) {
        if (rows[static_cast<size_t>(r)] & 0x80) left.insert(r);
        if (rows[static_cast<size_t>(r)] & 0x01) right.insert(r);
      }
      EXPECT_EQ(left, LevelRows(a.left, line_row));
      EXPECT_EQ(right, LevelRows(a.right, line_row));
    }
  }
}

TEST(BoxGlyphs, TheCornerAndCrossingHaveThePcShapes) {
  const struct {
    unsigned char code;
    std::vector<uint8_t> rows;  // 8 rows high, the single line on row 4
  } cases[] = {
      {201, {0x00, 0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36}},  // ╔: outer and inner corner
      {187, {0x00, 0x00, 0x00, 0xFE, 0x06, 0xF6, 0x36, 0x36}},  // ╗
      {200, {0x36, 0x36, 0x36, 0x37, 0x30, 0x3F, 0x00, 0x00}},  // ╚
      {188, {0x36, 0x36, 0x36, 0xF6, 0x06, 0xFE, 0x00, 0x00}},  // ╝
      {206, {0x36, 0x36, 0x36, 0xF7, 0x00, 0xF7, 0x36, 0x36}},  // ╬
      {203, {0x00, 0x00, 0x00, 0xFF, 0x00, 0xF7, 0x36, 0x36}},  // ╦
      {202, {0x36, 0x36, 0x36, 0xF7, 0x00, 0xFF, 0x00, 0x00}},  // ╩
      {205, {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00}},  // ═
      {186, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // ║
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> rows(8);
    ASSERT_TRUE(DrawDoubleLineBox(c.code, 8, 4, rows.data()));
    EXPECT_EQ(rows, c.rows) << int{c.code};
  }
  // Single lines alone, and characters outside the box set, are not drawn.
  std::vector<uint8_t> rows(8, 0x5A);
  for (const unsigned char code : {179, 196, 197, 218, 65, 219}) {
    EXPECT_FALSE(IsDoubleLineBox(code)) << int{code};
    EXPECT_FALSE(DrawDoubleLineBox(code, 8, 4, rows.data())) << int{code};
  }
  EXPECT_EQ(rows, std::vector<uint8_t>(8, 0x5A));
}

// D-27
TEST(BoxGlyphs, TheConsoleFontsShowDoubleLinesDouble) {
  for (const int height : {14, 8}) {
    SCOPED_TRACE(height);
    std::string why;
    const std::optional<Font> font = Font::LoadConsoleFont(height, &why);
    ASSERT_TRUE(font) << why;
    int line_row = -1;
    for (int r = 0; r < height; ++r)
      if (font->Glyph(196)[r] == 0xFF) line_row = r;
    ASSERT_GT(line_row, 0);
    for (const Arms& a : kArms) {
      std::vector<uint8_t> drawn(static_cast<size_t>(height));
      DrawDoubleLineBox(a.code, height, line_row, drawn.data());
      EXPECT_EQ(std::vector<uint8_t>(font->Glyph(a.code), font->Glyph(a.code) + height), drawn) << int{a.code};
    }
    // The single lines stay the font's own.
    EXPECT_EQ(font->Glyph(179)[0], 0x18);
    EXPECT_EQ(font->Glyph(196)[line_row - 1], 0x00);
  }
}

}  // namespace
}  // namespace zolt
