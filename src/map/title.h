// The title screen with the stroke-drawn logo.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowTitle(App& app);

}  // namespace zolt
