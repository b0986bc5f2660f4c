#include "messages/outgoing.h"

namespace zolt {

void ComposeMessage(App&) {}
void KillMessage(App&) {}
void EraseOutgoingMessage(App&) {}
void StartMessage(App&) {}
void ShowMessageLines(App&) {}
void ShowInMessages(App&) {}

}  // namespace zolt
