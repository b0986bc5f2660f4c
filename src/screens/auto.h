// The automatic display.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

void ToggleAutoDisplay(App& app);
// The next key of the automatic display, or "" when none is due.
std::string NextAutoKey(App& app);

}  // namespace zolt
