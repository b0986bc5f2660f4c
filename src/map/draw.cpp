#include "map/draw.h"

namespace zolt {

void DrawMap(App&) {}
void DrawCityTags(App&) {}
void DrawMapBoxes(App&) {}
void DrawRangeRings(App&) {}
void DrawGrid(App&) {}

}  // namespace zolt
