#include "screens/all.h"

namespace zolt {

void ShowAllScreen(App&) {}
void ShowAllForLatest(App&) {}
void ShowWhenHeard(App&) {}

}  // namespace zolt
