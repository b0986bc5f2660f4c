// Composing messages and the outgoing queue, and the message lines at the
// bottom of the screen.
#pragma once

#include "core/app.h"

namespace zolt {

void ComposeMessage(App& app);
void KillMessage(App& app);
void EraseOutgoingMessage(App& app);
void StartMessage(App& app);
void ShowMessageLines(App& app);
void ShowInMessages(App& app);

}  // namespace zolt
