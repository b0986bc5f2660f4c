// Drawing the map and its overlays.
#pragma once

#include "core/app.h"

namespace zolt {

void DrawMap(App& app);
void DrawCityTags(App& app);
void DrawMapBoxes(App& app);
void DrawRangeRings(App& app);
void DrawGrid(App& app);

}  // namespace zolt
