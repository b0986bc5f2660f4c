#include "transmit/controls.h"

namespace zolt {

void ShowControls(App&) {}
void ToggleObjects(App&) {}

}  // namespace zolt
