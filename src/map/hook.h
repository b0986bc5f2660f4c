// Hooking a station, cycling through the stations and the list menus.
#pragma once

#include "core/app.h"

namespace zolt {

void HookAtCursor(App& app);
void LatestMenu(App& app);
void PositMenu(App& app);
void CycleStation(App& app);
void Hook(App& app);
void ShowHooked(App& app);
// The station of CurrentPosit centred on the map (when it has a position)
// and hooked.
void ShowOnMap(App& app);
void DeletePosit(App& app, int index);
void DeleteLatest(App& app, int index);

}  // namespace zolt
