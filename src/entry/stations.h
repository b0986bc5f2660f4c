// Adding stations and objects at the cursor and correcting positions.
#pragma once

#include "core/app.h"

namespace zolt {

void AddStation(App& app);
void CorrectPosition(App& app);

}  // namespace zolt
