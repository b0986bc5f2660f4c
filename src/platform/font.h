// The console fonts that stand in for the EGA and CGA character generators:
// PSF1 (or PSF2) fonts 8 pixels wide with a Unicode table, read through that
// table so that each code page 437 character finds its glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zolt {

class Font {
 public:
  // Reads a PSF1 font (gzipped or plain). On failure returns nullopt and
  // says why in *error.
  static std::optional<Font> Load(const std::string& path, std::string* error);
  // The Uni2-VGA14 (height 14) or Uni2-VGA8 (height 8) font from the
  // system's console fonts folder (ZOLT_FONT_DIR overrides the folder).
  static std::optional<Font> LoadConsoleFont(int height, std::string* error);

  // The file name of the console font of that height ("Uni2-VGA14.psf.gz").
  static std::string ConsoleFontName(int height);

  int Height() const { return height_; }
  // Rows of the glyph of a CP437 character, one byte per row, bit 7 leftmost.
  // A character the font has no glyph for shows the font's replacement
  // glyph (U+FFFD), or a blank when the font has none; code 0 is a blank.
  const uint8_t* Glyph(unsigned char cp437) const;

 private:
  // Code page 437's double-line box characters drawn to their own shapes
  // when the font has none (the console fonts show the single lines for
  // them), so that a double frame shows double.
  void DrawDoubleLines(int replacement);

  int height_ = 0;
  std::vector<uint8_t> glyphs_;         // height_ bytes per glyph, the last one blank
  std::array<int, 256> cp437_glyph_{};  // glyph index of each CP437 code
};

}  // namespace zolt
