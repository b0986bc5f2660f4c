// The map view: projection, redraw, cursor and its readout.
#pragma once

#include "core/app.h"

namespace zolt {

// The first and the last pixel line of text row `row` (1 to 25) on the page.
inline int TopOfRow(const State& st, int row) { return (row - 1) * st.CharHeight; }
inline int BottomOfRow(const State& st, int row) { return row * st.CharHeight - 1; }

void RedrawMap(App& app);
void CentreOnCursor(App& app);
void DrawCursor(App& app);
void ShowCursorReadout(App& app);
void FreeCursor(App& app);
void ShowQthPrompt(App& app);
// The map cursor put on page pixel (x, y), as if the arrow keys had moved
// it there (a click on the map).
void MoveCursorToPixel(App& app, double x, double y);

}  // namespace zolt
