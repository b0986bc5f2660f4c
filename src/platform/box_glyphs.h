// The double-line box characters of code page 437 (181-190 and 198-216:
// the double lines and their junctions with single ones), drawn to the
// shapes of the PC character generators for a font that folds them into
// the single-line glyphs, as the Linux console fonts do.
#pragma once

#include <cstdint>

namespace zolt {

// Whether `cp437` is one of those characters.
bool IsDoubleLineBox(unsigned char cp437);
// The same character with single lines only (205 gives 196, 201 gives
// 218); any other character as it is.
unsigned char SingleLineBox(unsigned char cp437);

// Writes the `height` rows of the character's glyph (bit 7 leftmost) to
// `rows`: the single lines run through row `line_row` and columns 3 and 4,
// as the font's own single-line characters do, and a double line is two
// strokes either side of the single one (rows line_row - 1 and
// line_row + 1; columns 2-3 and 5-6). False, with `rows` untouched, for
// any other character.
bool DrawDoubleLineBox(unsigned char cp437, int height, int line_row, uint8_t* rows);

}  // namespace zolt
