#include "screens/status.h"

namespace zolt {

void ShowStationStatus(App&) {}

}  // namespace zolt
