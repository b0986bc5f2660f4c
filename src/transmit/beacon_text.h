// The own beacon text: shown with B, replaced with Alt-B.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowBeaconText(App& app);
void EnterBeaconText(App& app);

}  // namespace zolt
