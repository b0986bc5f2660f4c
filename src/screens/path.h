// The digipeater path screen.
#pragma once

#include "core/app.h"

namespace zolt {

void ChangePath(App& app);

}  // namespace zolt
