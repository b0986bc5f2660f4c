// Reading back the screen pictures the scenario runner writes, so that tests
// can check what is drawn at a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zolt {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const {
    return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// An empty picture (width 0) when the file cannot be read.
Picture ReadPicture(const std::string& path);

}  // namespace zolt
