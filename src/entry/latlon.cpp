#include "entry/latlon.h"

namespace zolt {

void EnterOwnPosition(App&) {}
void AddTypedStation(App&) {}

}  // namespace zolt
