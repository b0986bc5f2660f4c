// The title screen with the stroke-drawn logo.
#pragma once

#include <utility>
#include <vector>

#include "core/app.h"

namespace zolt {

void ShowTitle(App& app);

// The logo's letters as polylines in EGA pixels (before the title's offset),
// read from the same tables the title draws; the desktop icon is made from
// them.
std::vector<std::vector<std::pair<double, double>>> LogoStrokes();

}  // namespace zolt
