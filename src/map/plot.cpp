#include "map/plot.h"

namespace zolt {

void LoadStation(App&, int) {}
void PlotStation(App&) {}
void PlotStations(App&) {}
ScreenPoint LeaderEnd(App&, double) { return {}; }
void DeadReckon(App&) {}
void BearingLines(App&) {}

}  // namespace zolt
