#include "screens/auto.h"

namespace zolt {

void ToggleAutoDisplay(App&) {}
std::string NextAutoKey(App&) { return {}; }

}  // namespace zolt
