#include "files/backup.h"

namespace zolt {

void SaveBackup(App&) {}
void ReloadBackup(App&) {}
void ClearLists(App&) {}

}  // namespace zolt
