#include "transmit/beacon_text.h"

namespace zolt {

void ShowBeaconText(App&) {}
void EnterBeaconText(App&) {}

}  // namespace zolt
