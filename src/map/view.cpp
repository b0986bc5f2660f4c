#include "map/view.h"

namespace zolt {

ScreenPoint ToScreen(const State&, double, double) { return {}; }
void RedrawMap(App&) {}
void CentreOnCursor(App&) {}
void DrawCursor(App&) {}
void ShowCursorReadout(App&) {}
void FreeCursor(App&) {}
void ShowQthPrompt(App&) {}

}  // namespace zolt
