#include "platform/box_glyphs.h"

#include <algorithm>
#include <array>

namespace zolt {
namespace {

// A glyph is a few strokes. A level stroke lies on the row above the
// single line (T), on it (M) or below it (B) and runs from one column to
// another; an upright stroke is the single line's pair of columns (S) or
// the left (L) or right (R) one of a double line, from one row to another:
// the top (0), T, M, B or the last row (E).
struct Stroke {
  char kind;      // 'h' level, 'v' upright
  char where;     // 'T' 'M' 'B', or 'S' 'L' 'R'
  char from, to;  // columns '0'..'7' for a level stroke, rows '0' 'T' 'M' 'B' 'E' for an upright one
};

struct BoxGlyph {
  unsigned char code;
  unsigned char single;  // the same character with single lines only
  const char* strokes;   // four characters a stroke
};

// The shapes as the PC's character generators drew them.
constexpr std::array<BoxGlyph, 29> kGlyphs = {{
    {181, 180, "vS0EhT04hB04"},                      // ╡
    {182, 180, "vL0EvR0EhM03"},                      // ╢
    {183, 191, "hM06vLMEvRME"},                      // ╖
    {184, 191, "hT04hB04vSTE"},                      // ╕
    {185, 180, "vR0EhT03vL0ThB03vLBE"},              // ╣
    {186, 179, "vL0EvR0E"},                          // ║
    {187, 191, "hT06vRTEhB03vLBE"},                  // ╗
    {188, 217, "hB06vR0BhT03vL0T"},                  // ╝
    {189, 217, "vL0MvR0MhM06"},                      // ╜
    {190, 217, "vS0BhT04hB04"},                      // ╛
    {198, 195, "vS0EhT37hB37"},                      // ╞
    {199, 195, "vL0EvR0EhM57"},                      // ╟
    {200, 192, "vL0BhB27vR0ThT57"},                  // ╚
    {201, 218, "hT27vLTEhB57vRBE"},                  // ╔
    {202, 193, "hB07vL0ThT03vR0ThT57"},              // ╩
    {203, 194, "hT07hB03vLBEhB57vRBE"},              // ╦
    {204, 195, "vL0EvR0ThT57hB57vRBE"},              // ╠
    {205, 196, "hT07hB07"},                          // ═
    {206, 197, "vL0ThT03vR0ThT57vLBEhB03vRBEhB57"},  // ╬
    {207, 193, "hT07hB07vS0T"},                      // ╧
    {208, 193, "hM07vL0MvR0M"},                      // ╨
    {209, 194, "hT07hB07vSBE"},                      // ╤
    {210, 194, "hM07vLMEvRME"},                      // ╥
    {211, 192, "vL0MvR0MhM27"},                      // ╙
    {212, 192, "vS0BhT37hB37"},                      // ╘
    {213, 218, "vSTEhT37hB37"},                      // ╒
    {214, 218, "hM27vLMEvRME"},                      // ╓
    {215, 197, "vL0EvR0EhM07"},                      // ╫
    {216, 197, "vS0EhT07hB07"},                      // ╪
}};

const BoxGlyph* Find(unsigned char code) {
  for (const BoxGlyph& g : kGlyphs)
    if (g.code == code) return &g;
  return nullptr;
}

}  // namespace

bool IsDoubleLineBox(unsigned char cp437) { return Find(cp437) != nullptr; }

unsigned char SingleLineBox(unsigned char cp437) {
  const BoxGlyph* glyph = Find(cp437);
  return glyph ? glyph->single : cp437;
}

bool DrawDoubleLineBox(unsigned char cp437, int height, int line_row, uint8_t* rows) {
  const BoxGlyph* glyph = Find(cp437);
  if (!glyph || height < 3) return false;
  const int mid = std::clamp(line_row, 1, height - 2);
  auto row_of = [&](char r) {
    switch (r) {
      case 'T':
        return mid - 1;
      case 'M':
        return mid;
      case 'B':
        return mid + 1;
      case 'E':
        return height - 1;
      default:
        return 0;
    }
  };
  std::fill(rows, rows + height, uint8_t{0});
  for (const char* s = glyph->strokes; s[0] && s[1] && s[2] && s[3]; s += 4) {
    if (s[0] == 'h') {
      uint8_t bits = 0;
      for (int c = s[2] - '0'; c <= s[3] - '0'; ++c) bits |= static_cast<uint8_t>(0x80 >> c);
      rows[row_of(s[1])] |= bits;
    } else {
      const uint8_t bits = s[1] == 'L' ? 0x30 : s[1] == 'R' ? 0x06 : 0x18;
      for (int r = row_of(s[2]); r <= row_of(s[3]); ++r) rows[r] |= bits;
    }
  }
  return true;
}

}  // namespace zolt
