// The map view: projection, redraw, cursor and its readout.
#pragma once

#include "core/app.h"

namespace zolt {

struct ScreenPoint {
  double x = 0;
  double y = 0;
};
ScreenPoint ToScreen(const State& st, double lat, double lon);
void RedrawMap(App& app);
void CentreOnCursor(App& app);
void DrawCursor(App& app);
void ShowCursorReadout(App& app);
void FreeCursor(App& app);
void ShowQthPrompt(App& app);

}  // namespace zolt
