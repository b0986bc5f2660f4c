// The beacon log and the track history: full tables written to dated files
// and cut back to their newest 10 lines.
#pragma once

#include "core/app.h"

namespace zolt {

void LogTrack(App& app);
void SaveBeaconLog(App& app);
void SaveTrackHistory(App& app);

}  // namespace zolt
