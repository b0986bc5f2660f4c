// Typed latitude and longitude.
#pragma once

#include "core/app.h"

namespace zolt {

void EnterOwnPosition(App& app);
void AddTypedStation(App& app);

}  // namespace zolt
