// The controls line on row 24 and the switch commands.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowControls(App& app);
void ToggleObjects(App& app);

}  // namespace zolt
