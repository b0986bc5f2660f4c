#pragma once

#include "core/app.h"

namespace zolt {

void TerminalMode(App& app);

}  // namespace zolt
