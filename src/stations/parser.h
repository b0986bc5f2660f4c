// The received-line parser and classifier: every monitor line the TNC prints
// is read, checked, classified and handed to its decoder.
#pragma once

#include "core/app.h"

namespace zolt {

void HandleReceived(App& app);
void ShowStatusLine(App& app);

}  // namespace zolt
