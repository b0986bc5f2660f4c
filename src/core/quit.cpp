#include "core/quit.h"

namespace zolt {

void QuitCommand(App&) {}

}  // namespace zolt
