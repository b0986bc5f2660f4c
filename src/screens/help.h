// The help and information screens.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowHelpPage(App& app);
void ShowInfoScreen(App& app);

}  // namespace zolt
