#pragma once

#include "core/app.h"

namespace zolt {

[[noreturn]] void MainLoop(App& app);
// One pass of the main loop (steps 1 to 4), then the wait for the next.
void MainLoopPass(App& app);
void DispatchKey(App& app);
// Runs the key text as if it had been read (for the Enter actions and tests).
void DispatchKeyText(App& app, const std::string& key);

}  // namespace zolt
