#include "screens/path.h"

namespace zolt {

void ChangePath(App&) {}

}  // namespace zolt
