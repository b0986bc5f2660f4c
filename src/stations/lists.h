// Upkeep of the station lists: find, add, move to the end, drop the oldest,
// store beacon texts and roll the hourly counts.
#pragma once

#include <string>
#include <string_view>

#include "core/app.h"

namespace zolt {

void FindLatest(App& app);
// Adds the entry of CallField at the end of the LATEST list, its line left
// to be written once its text is known (LatestTextToCome).
void AddLatest(App& app);
// Writes the line "NEW" of an entry added for the line being read and still
// without its text; a line that gives the station no text leaves it so.
void StoreNewLatest(App& app);
// Whether the current LATEST line ends in "NEW", as a new entry's does.
bool LatestReadsNew(const State& st);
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
