// The LATEST and POSITS screens, the re-ordering of LATEST and the row
// marker with which the operator picks a line on either screen.
#pragma once

#include "core/app.h"

namespace zolt {

void ShowLatest(App& app);
void ShowPosits(App& app);
// Entries 1 to `count` oldest first, by their DDHHMM texts, with their hour
// counts of slots 0 to `hour_columns`.
void OrderLatest(App& app, int count, int hour_columns);
// Moves the row marker to (ListCursorX, ListCursorY): a yellow circle,
// erased where it was last drawn.
void DrawListMarker(App& app);

}  // namespace zolt
