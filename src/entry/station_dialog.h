// Adding stations and objects at the cursor and correcting positions.
#pragma once

#include "core/app.h"

namespace zolt {

void AddStation(App& app);
void CorrectPosition(App& app);
// True, after a notice at row 2, column 60, when PositList or LatestList has
// no free entry left for a station added by hand.
bool RefuseAddWhenFull(App& app);

}  // namespace zolt
