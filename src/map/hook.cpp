#include "map/hook.h"

namespace zolt {

void HookAtCursor(App&) {}
void LatestMenu(App&) {}
void PositMenu(App&) {}
void CycleStation(App&) {}
void Hook(App&) {}
void ShowHooked(App&) {}
void DeletePosit(App&, int) {}
void DeleteLatest(App&, int) {}

}  // namespace zolt
