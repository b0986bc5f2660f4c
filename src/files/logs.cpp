#include "files/logs.h"

namespace zolt {

void LogTrack(App&) {}
void SaveBeaconLog(App&) {}
void SaveTrackHistory(App&) {}

}  // namespace zolt
