#include "platform/font.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/box_glyphs.h"
#include "platform/screen.h"
#include "text/number.h"

namespace zolt {
namespace {

// The console fonts are a few kilobytes; anything far larger is not one.
constexpr size_t kMaxFontBytes = 4 << 20;
constexpr int kMaxGlyphs = 65536;
constexpr int kMaxHeight = 64;
constexpr char32_t kReplacement = 0xFFFD;

bool ReadAll(const std::string& path, std::string* data, std::string* error) {
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOENT);
    return false;
  }
  char chunk[16384];
  for (;;) {
    const int n = gzread(file, chunk, sizeof chunk);
    if (n < 0) {
      int code = 0;
      const char* why = gzerror(file, &code);
      *error = "cannot read " + path + ": " + (code == Z_ERRNO ? std::strerror(errno) : why);
      gzclose(file);
      return false;
    }
    if (n == 0) break;
    data->append(chunk, static_cast<size_t>(n));
    if (data->size() > kMaxFontBytes) {
      *error = path + " is too large to be a console font";
      gzclose(file);
      return false;
    }
  }
  gzclose(file);
  return true;
}

uint32_t Le32(const std::string& d, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}

// What the two PSF versions share once their headers are read.
struct Parsed {
  int height = 0;
  int count = 0;
  size_t glyph_offset = 0;
  std::unordered_map<char32_t, int> unicode;  // code point -> glyph; empty without a table
};

// PSF1: a 4-byte header, 256 or 512 glyphs of one byte per row, then for
// each glyph its code points as 16-bit values up to 0xFFFF (0xFFFE starts
// the combining sequences, which a single cell cannot show).
bool ParsePsf1(const std::string& d, Parsed* p, std::string* error) {
  const unsigned mode = static_cast<unsigned char>(d[2]);
  p->height = static_cast<unsigned char>(d[3]);
  p->count = (mode & 0x01) ? 512 : 256;
  p->glyph_offset = 4;
  const size_t table = p->glyph_offset + static_cast<size_t>(p->count) * static_cast<size_t>(p->height);
  if (p->height == 0 || d.size() < table) {
    *error = "truncated PSF1 font";
    return false;
  }
  if (!(mode & 0x06)) return true;
  size_t at = table;
  for (int glyph = 0; glyph < p->count && at + 1 < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at + 1 < d.size()) {
      const char32_t u = static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8;
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) in_sequence = true;
      if (!in_sequence) p->unicode.emplace(u, glyph);
    }
  }
  return true;
}

// PSF2: a 32-byte header with sizes, then the glyphs, then for each glyph
// its characters in UTF-8 up to a byte 0xFF (0xFE starts sequences).
bool ParsePsf2(const std::string& d, Parsed* p, std::string* error) {
  if (d.size() < 32) {
    *error = "truncated PSF2 font";
    return false;
  }
  const uint32_t header = Le32(d, 8), flags = Le32(d, 12), length = Le32(d, 16), charsize = Le32(d, 20);
  const uint32_t height = Le32(d, 24), width = Le32(d, 28);
  if (width == 0 || width > 8) {
    *error = "the font is " + NumBare(width) + " pixels wide, not 8";
    return false;
  }
  if (height == 0 || height > kMaxHeight || charsize != height || length == 0 || length > kMaxGlyphs) {
    *error = "not a usable PSF2 font";
    return false;
  }
  p->height = static_cast<int>(height);
  p->count = static_cast<int>(length);
  p->glyph_offset = header;
  const size_t table = static_cast<size_t>(header) + static_cast<size_t>(length) * charsize;
  if (header < 32 || d.size() < table) {
    *error = "truncated PSF2 font";
    return false;
  }
  if (!(flags & 0x01)) return true;
  size_t at = table;
  for (int glyph = 0; glyph < p->count && at < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at < d.size()) {
      const unsigned char lead = static_cast<unsigned char>(d[at]);
      if (lead == 0xFF) {
        ++at;
        break;
      }
      if (lead == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      char32_t u = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
      ++at;
      for (; extra > 0 && at < d.size(); --extra, ++at) u = u << 6 | (static_cast<unsigned char>(d[at]) & 0x3F);
      if (!in_sequence) p->unicode.emplace(u, glyph);
    }
  }
  return true;
}

}  // namespace

std::optional<Font> Font::Load(const std::string& path, std::string* error) {
  std::string why;
  std::string data;
  if (!ReadAll(path, &data, &why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  Parsed parsed;
  bool ok = false;
  if (data.size() >= 4 && data[0] == '\x36' && data[1] == '\x04') {
    ok = ParsePsf1(data, &parsed, &why);
  } else if (data.size() >= 4 && data.compare(0, 4, "\x72\xb5\x4a\x86") == 0) {
    ok = ParsePsf2(data, &parsed, &why);
  } else {
    why = "not a PSF console font";
  }
  if (ok && parsed.height > kMaxHeight) {
    ok = false;
    why = "glyphs " + NumBare(parsed.height) + " rows high are too high";
  }
  if (!ok) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }

  Font font;
  font.height_ = parsed.height;
  const size_t glyph_bytes = static_cast<size_t>(parsed.count) * static_cast<size_t>(parsed.height);
  font.glyphs_.assign(data.begin() + static_cast<std::ptrdiff_t>(parsed.glyph_offset),
                      data.begin() + static_cast<std::ptrdiff_t>(parsed.glyph_offset + glyph_bytes));
  const int blank = parsed.count;
  font.glyphs_.resize(glyph_bytes + static_cast<size_t>(parsed.height), 0);

  auto find = [&](char32_t u) {
    const auto it = parsed.unicode.find(u);
    return it == parsed.unicode.end() ? -1 : it->second;
  };
  const int replacement = find(kReplacement);
  for (int c = 0; c < 256; ++c) {
    int glyph = blank;
    if (c == 0) {
      glyph = blank;
    } else if (parsed.unicode.empty()) {
      // Without a table the glyphs stand in code page order.
      glyph = c < parsed.count ? c : blank;
    } else {
      const char32_t u = Cp437ToUnicode(static_cast<unsigned char>(c));
      glyph = find(u);
      if (glyph < 0 && u == 0x00A0) glyph = find(U' ');
      // D-17: a character the font lacks shows its replacement glyph.
      if (glyph < 0) glyph = replacement >= 0 ? replacement : blank;
    }
    font.cp437_glyph_[static_cast<size_t>(c)] = glyph;
  }
  font.DrawDoubleLines(replacement);
  return font;
}

// D-27: the console fonts draw double lines single; these are drawn to the PC's shapes.
void Font::DrawDoubleLines(int replacement) {
  const size_t h = static_cast<size_t>(height_);
  if (height_ < 3) return;
  const int blank = static_cast<int>(glyphs_.size() / h) - 1;
  // The drawn lines meet the font's own: its single level line's row.
  int line_row = height_ / 2;
  for (int r = 0; r < height_; ++r) {
    if (Glyph(196)[r] == 0xFF) {
      line_row = r;
      break;
    }
  }
  for (int c = 0; c < 256; ++c) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (!IsDoubleLineBox(code)) continue;
    // A double-line character of the font's own is kept; one the font
    // lacks, or shows as its single-line character, is drawn.
    const int own = cp437_glyph_[code];
    const uint8_t* single = Glyph(SingleLineBox(code));
    const bool lacking = own == replacement || own == blank || std::equal(Glyph(code), Glyph(code) + h, single);
    if (!lacking) continue;
    std::vector<uint8_t> rows(h);
    DrawDoubleLineBox(code, height_, line_row, rows.data());
    cp437_glyph_[code] = static_cast<int>(glyphs_.size() / h);
    glyphs_.insert(glyphs_.end(), rows.begin(), rows.end());
  }
}

std::string Font::ConsoleFontName(int height) { return "Uni2-VGA" + NumBare(height) + ".psf.gz"; }

std::optional<Font> Font::LoadConsoleFont(int height, std::string* error) {
  const char* dir = std::getenv("ZOLT_FONT_DIR");
  const std::string folder = dir && *dir ? dir : "/usr/share/consolefonts";
  const std::string path = folder + "/" + ConsoleFontName(height);
  std::string why;
  std::optional<Font> font = Load(path, &why);
  if (font && font->Height() != height) {
    why = path + " has glyphs " + NumBare(font->Height()) + " rows high, not " + NumBare(height);
    font.reset();
  }
  if (!font && error) {
    *error = why + " (the display font " + ConsoleFontName(height) +
             " comes with the console-setup-linux package: sudo apt-get install console-setup-linux)";
  }
  return font;
}

const uint8_t* Font::Glyph(unsigned char cp437) const {
  static const uint8_t kBlank[kMaxHeight] = {};
  if (glyphs_.empty()) return kBlank;
  return &glyphs_[static_cast<size_t>(cp437_glyph_[cp437]) * static_cast<size_t>(height_)];
}

}  // namespace zolt
