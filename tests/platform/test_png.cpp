#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"
#include "support/png_read.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

fs::path OutDir() {
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "png-test";
  fs::create_directories(dir);
  return dir;
}

// Every colour drawn, text over graphics, colour 0 among them: the file
// shows each pixel in the colour the page shows it, through a palette of
// the 16 colours at 4 bits a pixel.
// D-32
TEST(PngTest, ThePageIsWrittenAsShown) {
  const struct {
    VideoMode mode;
    int height;
    uint32_t background, drawn;
  } cases[] = {
      {VideoMode::Ega, 350, 0x0000AA, 0xFFFF55},  // colour 0 shows the background, blue
      {VideoMode::Cga16, 200, 0x0000AA, 0xFFFF55},
      {VideoMode::Cga2, 200, 0x000000, 0xFFFFFF},  // black and white only
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.SetMode(c.mode, nullptr);
    screen.SetTextColour(15, 1);
    for (int colour = 0; colour < 16; ++colour) screen.FilledBox(200 + 25 * colour, 20, 220 + 25 * colour, 90, colour);
    screen.FilledBox(100, 50, 120, 60, 14);
    screen.SetTextColour(12, 1);
    screen.PrintAt(5, 30, "Text over the boxes");
    screen.Circle(320, 100, 60, 9);
    const fs::path path = OutDir() / ("page" + std::to_string(c.height) + ".png");
    std::string why;
    ASSERT_TRUE(WritePng(screen, path.string(), &why)) << why;
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    const Picture image = ReadPicture(path.string());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(image.At(0, 0), c.background);
    EXPECT_EQ(image.At(110, 55), c.drawn);
    EXPECT_EQ(image.At(639, c.height - 1), c.background);
    std::vector<uint32_t> rgb;
    screen.ToRgb(&rgb);
    ASSERT_EQ(image.rgb.size(), rgb.size());
    size_t differ = 0;
    for (size_t i = 0; i < rgb.size(); ++i) differ += image.rgb[i] != rgb[i];
    EXPECT_EQ(differ, 0u) << "pixels not in the colour shown";
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header: 4 bits a pixel, through a palette.
    ASSERT_GT(written.size(), 26u);
    EXPECT_EQ(written.substr(12, 4), "IHDR");
    EXPECT_EQ(static_cast<int>(written[24]), 4);
    EXPECT_EQ(static_cast<int>(written[25]), 3);
    // The picture made in memory (the runner's snapshots) is the same file.
    EXPECT_EQ(PngBytes(PictureOf(screen)), written);
  }
}

TEST(PngTest, APictureWhosePixelsDoNotFillItIsNotMade) {
  Screen screen;
  PagePicture picture = PictureOf(screen);
  EXPECT_FALSE(PngBytes(picture).empty());
  picture.pixels.pop_back();
  EXPECT_EQ(PngBytes(picture), "");
  picture = PictureOf(screen);
  picture.height = 0;
  EXPECT_EQ(PngBytes(picture), "");
}

// More pictures at once than are encoded ahead: each still gets its own
// bytes, those beyond the limit encoded when asked for.
TEST(PngTest, PicturesEncodedAheadAreTheirOwnBytes) {
  std::vector<std::string> expected;
  std::vector<std::function<std::string()>> ahead;
  for (int i = 0; i < 3 * kMostEncodedAhead; ++i) {
    Screen screen;
    screen.SetTextColour(1 + i % 15, 0);
    screen.PrintAt(1 + i, 1 + 3 * i, "snap " + std::to_string(i));
    expected.push_back(PngBytes(PictureOf(screen)));
    ahead.push_back(PngBytesAhead(PictureOf(screen)));
  }
  for (size_t i = ahead.size(); i-- > 0;) EXPECT_EQ(ahead[i](), expected[i]) << "picture " << i;
  PagePicture broken;
  EXPECT_EQ(PngBytesAhead(broken)(), "");
}

TEST(PngTest, AFolderThatIsNotThereIsAnError) {
  Screen screen;
  std::string why;
  EXPECT_FALSE(WritePng(screen, (OutDir() / "no-such-folder" / "x.png").string(), &why));
  EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
}

}  // namespace
}  // namespace zolt
