// The configuration file.
#pragma once

#include "core/app.h"

namespace zolt {

void LoadConfig(App& app);
void SaveConfig(App& app);
void ConfigCommand(App& app);

}  // namespace zolt
