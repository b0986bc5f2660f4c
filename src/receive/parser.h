// The received-line parser and classifier: every monitor line the TNC prints
// is read, checked, classified and handed to its decoder.
#pragma once

#include "core/app.h"

namespace zolt {

// A TNC that never stops sending must not hold the operator off: one call
// handles at most this many lines.
inline constexpr int kLinesPerCall = 100;

// Reads and handles lines while the TNC has sent something. Returns when the
// port is empty (received_cut_short false), or after kLinesPerCall lines
// with more still waiting (received_cut_short true).
void HandleReceived(App& app);
// Whether a line is waiting to be handled: bytes on the port, or a whole
// line already taken into PortBuffer.
bool ReceivedWaiting(App& app);

}  // namespace zolt
