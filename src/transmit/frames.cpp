#include "transmit/frames.h"

namespace zolt {

void SendBeacon(App&) {}
void SendPosition(App&) {}
void SendObjects(App&) {}
void SendMessage(App&) {}
void SendPing(App&) {}

}  // namespace zolt
