#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/font.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "font-test" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteFile(const fs::path& path, const std::string& bytes, bool gzip) {
  if (gzip) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(f);
  } else {
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

// A made-up 256-glyph font 8 rows high whose glyph i (i > 0) has every row
// equal to i, and whose table maps a few characters: glyph 65 'A', glyph 200 '╔',
// glyph 9 ' ', glyph 7 the replacement character (when asked for), glyph
// 66 'B' followed by a combining sequence that must not map.
struct Mapping {
  int glyph;
  std::vector<char32_t> chars;
  std::vector<char32_t> sequence;
};

std::vector<Mapping> Mappings(bool replacement) {
  std::vector<Mapping> m = {{65, {U'A'}, {}}, {200, {U'\u2554'}, {}}, {9, {U' '}, {}}, {66, {U'B'}, {U'a', 0x300}}};
  if (replacement) m.push_back({7, {0xFFFD}, {}});
  return m;
}

void Put16(std::string* s, char32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutUtf8(std::string* s, char32_t cp) {
  if (cp < 0x80) {
    s->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Glyphs() {
  std::string s;
  // Glyph 0 is not blank, so that code 0 showing a blank is seen to be chosen.
  for (int g = 0; g < 256; ++g) s.append(8, static_cast<char>(g == 0 ? 0xAA : g));
  return s;
}

const Mapping* Find(const std::vector<Mapping>& m, int glyph) {
  for (const Mapping& x : m)
    if (x.glyph == glyph) return &x;
  return nullptr;
}

std::string Psf1(bool replacement) {
  const std::vector<Mapping> m = Mappings(replacement);
  std::string s = "\x36\x04\x02\x08";
  s += Glyphs();
  for (int g = 0; g < 256; ++g) {
    if (const Mapping* x = Find(m, g)) {
      for (const char32_t c : x->chars) Put16(&s, c);
      if (!x->sequence.empty()) {
        Put16(&s, 0xFFFE);
        for (const char32_t c : x->sequence) Put16(&s, c);
      }
    }
    Put16(&s, 0xFFFF);
  }
  return s;
}

std::string Psf2(bool replacement, uint32_t width = 8) {
  const std::vector<Mapping> m = Mappings(replacement);
  std::string s = "\x72\xb5\x4a\x86";
  for (const uint32_t v : {0u, 32u, 1u, 256u, 8u, 8u, width}) Put32(&s, v);
  s += Glyphs();
  for (int g = 0; g < 256; ++g) {
    if (const Mapping* x = Find(m, g)) {
      for (const char32_t c : x->chars) PutUtf8(&s, c);
      if (!x->sequence.empty()) {
        s.push_back('\xFE');
        for (const char32_t c : x->sequence) PutUtf8(&s, c);
      }
    }
    s.push_back('\xFF');
  }
  return s;
}

// D-17
TEST(FontTest, GlyphsAreFoundThroughTheUnicodeTable) {
  const struct {
    const char* name;
    std::string bytes;
    bool gzip;
    bool replacement;
  } fonts[] = {
      {"psf1", Psf1(true), false, true},
      {"psf1.gz", Psf1(true), true, true},
      {"psf1-noreplacement", Psf1(false), false, false},
      {"psf2.gz", Psf2(true), true, true},
      {"psf2-noreplacement", Psf2(false), false, false},
  };
  const fs::path dir = TempDir("table");
  for (const auto& f : fonts) {
    const fs::path path = dir / f.name;
    WriteFile(path, f.bytes, f.gzip);
    std::string why;
    const std::optional<Font> font = Font::Load(path.string(), &why);
    ASSERT_TRUE(font) << f.name << ": " << why;
    EXPECT_EQ(font->Height(), 8);
    EXPECT_EQ(font->Glyph('A')[0], 65) << f.name;
    EXPECT_EQ(font->Glyph('B')[3], 66) << f.name;
    EXPECT_EQ(font->Glyph(0xC9)[7], 200) << f.name;
    EXPECT_EQ(font->Glyph(0)[0], 0) << f.name;
    // The no-break space falls back to the space.
    EXPECT_EQ(font->Glyph(0xFF)[0], 9) << f.name;
    // 'a' is only part of a combining sequence, and │ is not in the font.
    const int missing = f.replacement ? 7 : 0;
    EXPECT_EQ(font->Glyph('a')[0], missing) << f.name;
    EXPECT_EQ(font->Glyph(0xB3)[0], missing) << f.name;
  }
}

TEST(FontTest, BadFilesAreRefusedWithTheirName) {
  std::string truncated = Psf1(true).substr(0, 100);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not-a-font", "hello, world"},
      {"truncated", truncated},
      {"psf2-wide", Psf2(true, 16)},
  };
  const fs::path dir = TempDir("bad");
  for (const auto& c : cases) {
    const fs::path path = dir / c.name;
    WriteFile(path, c.bytes, false);
    std::string why;
    EXPECT_FALSE(Font::Load(path.string(), &why)) << c.name;
    EXPECT_NE(why.find(path.string()), std::string::npos) << why;
  }
  std::string why;
  EXPECT_FALSE(Font::Load((dir / "absent.psf.gz").string(), &why));
  EXPECT_NE(why.find("absent.psf.gz"), std::string::npos) << why;
}

TEST(FontTest, TheConsoleFontsDrawThePcCharacters) {
  for (const int height : {14, 8}) {
    std::string why;
    const std::optional<Font> font = Font::LoadConsoleFont(height, &why);
    ASSERT_TRUE(font) << why;
    ASSERT_EQ(font->Height(), height);
    int a_rows = 0, blank_rows = 0, block_rows = 0, line_rows = 0;
    for (int r = 0; r < height; ++r) {
      a_rows += font->Glyph('A')[r] != 0;
      blank_rows += font->Glyph(' ')[r] != 0;
      block_rows += font->Glyph(0xDB)[r] == 0xFF;
      line_rows += font->Glyph(0xC4)[r] == 0xFF;
      // The vertical frame line runs through every row at the same place.
      EXPECT_EQ(font->Glyph(0xB3)[r], font->Glyph(0xB3)[0]) << height << " row " << r;
    }
    EXPECT_GT(a_rows, height / 2) << height;
    EXPECT_EQ(blank_rows, 0) << height;
    EXPECT_EQ(block_rows, height) << height;
    EXPECT_EQ(line_rows, 1) << height;
    EXPECT_NE(font->Glyph(0xB3)[0], 0) << height;
  }
}

TEST(FontTest, AMissingConsoleFontNamesTheFileAndThePackage) {
  const fs::path dir = TempDir("missing");
  const char* old = std::getenv("ZOLT_FONT_DIR");
  const std::string saved = old ? old : "";
  setenv("ZOLT_FONT_DIR", dir.c_str(), 1);
  std::string why;
  const std::optional<Font> font = Font::LoadConsoleFont(14, &why);
  if (old) {
    setenv("ZOLT_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("ZOLT_FONT_DIR");
  }
  EXPECT_FALSE(font);
  EXPECT_NE(why.find("Uni2-VGA14.psf.gz"), std::string::npos) << why;
  EXPECT_NE(why.find("console-setup-linux"), std::string::npos) << why;
}

}  // namespace
}  // namespace zolt
