#include "tnc/terminal.h"

namespace zolt {

void TerminalMode(App&) {}

}  // namespace zolt
