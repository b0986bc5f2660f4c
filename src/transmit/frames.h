// The frames sent on the program's own initiative.
#pragma once

#include "core/app.h"

namespace zolt {

void SendBeacon(App& app);
void SendPosition(App& app);
void SendObjects(App& app);
void SendMessage(App& app);
void SendPing(App& app);

}  // namespace zolt
