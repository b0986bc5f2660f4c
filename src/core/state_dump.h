#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// NAME=VALUE for every scalar and switch, then TABLE[i]=TEXT for every table
// entry in use, one per line, as the scenario runner's state files hold them.
std::string DumpState(const State& st);

}  // namespace zolt
