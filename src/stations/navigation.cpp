#include "stations/navigation.h"

namespace zolt {

void GgaHandler(App&) {}
void GllHandler(App&) {}
void VtgHandler(App&) {}
void SatnavHandler(App&, const std::string&) {}
void SatnavWatchdog(App&) {}

}  // namespace zolt
