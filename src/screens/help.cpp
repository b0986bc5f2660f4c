#include "screens/help.h"

namespace zolt {

void ShowHelpPage(App&) {}
void ShowInfoScreen(App&) {}

}  // namespace zolt
