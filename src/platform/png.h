// Snapshots of the page as the monitor showed it, for the scenario runner
// and for anyone reproducing a screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace zolt {

// Writes the page as a 640 x height RGB PNG, in the colours shown (colour 0
// as the background colour, white for everything drawn in the 2-colour
// mode). The file is written beside its place and renamed over it when
// complete. False, with the reason in *error, when it cannot be written.
bool WritePng(const Screen& screen, const std::string& path, std::string* error);

// The same picture as the bytes of a PNG file, from the page's pixels as
// Screen::ToRgb gives them; "" when it cannot be made.
std::string PngBytes(int width, int height, const std::vector<uint32_t>& rgb);

}  // namespace zolt
