// Snapshots of the page as the monitor showed it, for the scenario runner
// and for anyone reproducing a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace zolt {

// The page as a picture: its pixels as stored (colour indices 0-15) and
// the colour each index shows as (colour 0 as the background colour, white
// for everything drawn in the 2-colour mode).
struct PagePicture {
  int width = 0;
  int height = 0;
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB
  std::vector<uint8_t> pixels;         // row by row
};
PagePicture PictureOf(const Screen& screen);

// The picture as the bytes of a PNG file, 4 bits a pixel through a
// palette of the 16 colours; "" when it cannot be made.
std::string PngBytes(const PagePicture& picture);

// The same bytes, begun at once on a thread of their own: the function
// returned gives them, waiting for them if need be. Pictures taken one after
// the other (the runner's snapshots at the end of a script) are encoded side
// by side; when kMostEncodedAhead are under way already, the picture is
// encoded when the function is called instead, so that a script of many
// snapshots holds no more threads and pictures than that.
inline constexpr int kMostEncodedAhead = 4;
std::function<std::string()> PngBytesAhead(PagePicture picture);

// Writes the page as such a PNG, 640 x height. The file is written beside
// its place and renamed over it when complete. False, with the reason in
// *error, when it cannot be written.
bool WritePng(const Screen& screen, const std::string& path, std::string* error);

}  // namespace zolt
