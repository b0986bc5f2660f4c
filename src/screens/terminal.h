// The terminal mode: the screen as a plain terminal on the TNC, for TNC
// commands typed by hand or a connected conversation. Monitoring stops
// while it lasts.
#pragma once

#include <string_view>

#include "core/app.h"

namespace zolt {

// Entered with StatusText "Entering COMMAND mode..." (Ctrl-T) or holding
// the TNC's "*** CONN..." notice. Returns after Escape or the idle limit,
// with the TNC back in converse mode and the help page shown.
void TerminalMode(App& app);

// Received bytes on the screen as a terminal shows them: a carriage return
// or a line feed ends the line (a line feed right after a carriage return
// belongs to it), a backspace moves one column left, the bell rings; every
// other byte is shown as its character.
void TerminalPrint(App& app, std::string_view bytes);

}  // namespace zolt
