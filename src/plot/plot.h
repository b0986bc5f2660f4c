// Stations on the map: the projection from latitude and longitude to the
// screen, station symbols, dead reckoning and bearing lines.
#pragma once

#include "core/app.h"

namespace zolt {

struct ScreenPoint {
  double x = 0;
  double y = 0;
};
ScreenPoint ToScreen(const State& st, double lat, double lon);

void LoadStation(App& app, int index);
// Loads a record that is not a list entry (a replayed track line), with the
// mark it is to be drawn with.
void LoadStationRecord(App& app, const Record80& record, int mark);
void PlotStation(App& app);
// Whether the display shows stations of this mark at all: false when
// PlotStation would draw nothing, whatever the record holds (the reduced
// "#" map shows only marked stations, the "J" map marked ones and weather),
// so that a record need not be loaded only to be passed over.
bool DisplayMayShow(const State& st, int mark);
void PlotStations(App& app);
// The end point of a line of `miles` from the loaded station along its course.
ScreenPoint LeaderEnd(App& app, double miles);
void DeadReckon(App& app);
void BearingLines(App& app);

}  // namespace zolt
