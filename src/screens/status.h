// The station capability status page.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

void ShowStationStatus(App& app);
// Attribute text k (1 to 26 for A to Z, 27 to 52 for a to z) as the page
// prints it; "" outside that range.
std::string StatusAttribute(int k);

}  // namespace zolt
