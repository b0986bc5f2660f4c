#include "messages/received.h"

namespace zolt {

void MessageHandler(App&) {}
void MarkOutgoingLine(App&, const std::string&) {}

}  // namespace zolt
