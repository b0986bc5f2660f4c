/*
 * Both functions here return at once and leave the App untouched.
 */
#include "stations/parser.h"

namespace zolt {

void HandleReceived(App&) {}
void ShowStatusLine(App&) {}

}  // namespace zolt
