// Talking to the TNC on port 1: the initialisation list, the command-mode
// visit before each own beacon, the line reader the rest of the program uses,
// the port flush and the timed wait between commands.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// Writes bytes to the TNC port as they stand; a device error goes to the
// error handler. Nothing else writes to port 1.
void TncSend(App& app, const std::string& bytes);
// The text followed by one carriage return.
void TncSendLine(App& app, const std::string& text);
bool TncBytesWaiting(App& app);

void InitTnc(App& app, const std::string& path);
void TncCommandVisit(App& app);
// One line into WorkText, waiting at most `timeout` seconds.
void ReadTncLine(App& app, double timeout);
void FlushPort(App& app);
void WaitSeconds(App& app, double seconds);

}  // namespace zolt
