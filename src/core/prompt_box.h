// The prompt box on rows 22 and 23, where every question of the program is
// asked.
#pragma once

#include "core/app.h"

namespace zolt {

void OpenPromptBox(App& app);

}  // namespace zolt
