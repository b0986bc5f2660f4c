// The date and time texts of the working state (DayText, HourText,
// NowStamp ...), stamped from the platform's clock.
#pragma once

#include "core/app.h"

namespace zolt {

void UpdateTimeStamps(App& app);

}  // namespace zolt
