// The map list, the choice of map for the view and the four-slot map cache.
#pragma once

#include "core/app.h"

namespace zolt {

void LoadMapList(App& app);
void ChooseMap(App& app);
void LoadMapFile(App& app, int entry);

}  // namespace zolt
