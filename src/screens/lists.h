// The LATEST and POSITS screens.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowLatest(App& app);
void ShowPosits(App& app);
void OrderLatest(App& app, int count, int hour_columns);

}  // namespace zolt
