// Upkeep of the station lists: find, add, move to the end, drop the oldest,
// store beacon texts and roll the hourly counts.
#pragma once

#include <string>
#include <string_view>

#include "core/app.h"

namespace zolt {

void FindLatest(App& app);
void AddLatest(App& app);
void LatestOfPosit(App& app);
void FindPosit(App& app);
void PositOfLatest(App& app);
void AddPosit(App& app);
void MarkLeaders(App& app);
void UpdateBeaconText(App& app);
void ShowNewBeacon(App& app);
void LogAllLine(App& app, std::string_view line);
void AnnounceNew(App& app);
void HourlyStep(App& app);

// Row 25: StatusTag and WorkText, at most 80 characters.
void ShowStatusLine(App& app);
// Ctrl-Z: empties the LATEST and POSITS lists but for the own entries.
void ClearLists(App& app);

}  // namespace zolt
