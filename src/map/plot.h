// Station symbols on the map, dead reckoning and bearing lines.
#pragma once

#include "core/app.h"
#include "map/view.h"

namespace zolt {

void LoadStation(App& app, int index);
void PlotStation(App& app);
void PlotStations(App& app);
// The end point of a line of `miles` from the loaded station along its course.
ScreenPoint LeaderEnd(App& app, double miles);
void DeadReckon(App& app);
void BearingLines(App& app);

}  // namespace zolt
