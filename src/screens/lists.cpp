#include "screens/lists.h"

namespace zolt {

void ShowLatest(App&) {}
void ShowPosits(App&) {}
void OrderLatest(App&, int, int) {}

}  // namespace zolt
