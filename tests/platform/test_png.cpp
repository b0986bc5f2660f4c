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
    screen.FilledBox(100, 50, 120, 60, 14);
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
    // The picture made in memory (the runner's snapshots) is the same file.
    std::vector<uint32_t> rgb;
    screen.ToRgb(&rgb);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(PngBytes(screen.Width(), screen.Height(), rgb), written);
  }
}

TEST(PngTest, AFolderThatIsNotThereIsAnError) {
  Screen screen;
  std::string why;
  EXPECT_FALSE(WritePng(screen, (OutDir() / "no-such-folder" / "x.png").string(), &why));
  EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
}

}  // namespace
}  // namespace zolt
