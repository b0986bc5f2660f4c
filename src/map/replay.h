// Track replay.
#pragma once

#include "core/app.h"

namespace zolt {

void TrackReplay(App& app);

}  // namespace zolt
