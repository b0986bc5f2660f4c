// The ALL beacons screen and the when-heard table.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowAllScreen(App& app);
void ShowAllForLatest(App& app);
void ShowWhenHeard(App& app);

}  // namespace zolt
