// Received messages and acknowledgements.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

void MessageHandler(App& app);
void MarkOutgoingLine(App& app, const std::string& kind);

}  // namespace zolt
