#include "files/replay.h"

namespace zolt {

void TrackReplay(App&) {}

}  // namespace zolt
