// Backup save and reload, and clearing the lists.
#pragma once

#include "core/app.h"

namespace zolt {

void SaveBackup(App& app);
void ReloadBackup(App& app);
void ClearLists(App& app);

}  // namespace zolt
