// The station capability status page.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowStationStatus(App& app);

}  // namespace zolt
