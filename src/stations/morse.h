// The Morse alert on the speaker.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

void MorseAlert(App& app, const std::string& text, double speed);

}  // namespace zolt
