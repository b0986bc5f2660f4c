// The beacon log and the track history: full tables written to dated files
// and cut back to their newest 10 lines.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// Day, hour and minute of the local clock as six digits ("151430"), read
// when a dated file is named. Dated file names (BK, BL and TK files) are
// built from this alone, never from `NowStamp` or anything heard: a
// character of the clock's text that is not a digit becomes "0", so a name
// is always two letters, six digits and its extension.
std::string FileStamp(App& app);

void LogTrack(App& app);
void SaveBeaconLog(App& app);
void SaveTrackHistory(App& app);

}  // namespace zolt
