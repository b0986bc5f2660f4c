// The digipeater path screen: the advice page, the path the TNC holds, and
// a new path set in the TNC and read back from it.
#pragma once

#include "core/app.h"

namespace zolt {

// The Ctrl-V command.
void ChangePath(App& app);
// Asks the TNC for its unproto setting (the answer stays in WorkText) and
// sets ViaPath from it. Returns the position of "VIA" in the answer,
// searched from character 9 on, or 0 when the answer holds none; ViaPath is
// then left as it was.
int QueryPath(App& app);
void ShowPathHelp(App& app);

}  // namespace zolt
