#pragma once

#include "core/app.h"

namespace zolt {

void QuitCommand(App& app);

}  // namespace zolt
