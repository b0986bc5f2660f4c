#include "entry/stations.h"

namespace zolt {

void AddStation(App&) {}
void CorrectPosition(App&) {}

}  // namespace zolt
