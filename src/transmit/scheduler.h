// The once-a-second tasks and the decaying-period transmit scheduler.
#pragma once

#include "core/app.h"

namespace zolt {

void PeriodicTasks(App& app);
void ShowSchedule(App& app);
void TransmitCycle(App& app);
void AdjustIncrement(App& app);
void TransmitNow(App& app);

}  // namespace zolt
