#include "messages/morse.h"

namespace zolt {

void MorseAlert(App&, const std::string&, double) {}

}  // namespace zolt
