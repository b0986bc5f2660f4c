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

// Whether a line read at `at` (Monotonic) may be the TNC's answer to one of
// ZOLT's commands: while ZOLT has it in command mode, and a few seconds
// after it sends "conv".
bool TncAnswerExpected(App& app, double at);
// For the received-line handler, after each ReadTncLine: takes the TNC's
// prompts off WorkText and says whether the line is to be passed over,
// being the TNC's answer to a command rather than something heard, or a
// prompt nobody asked for after which nothing came within the read's
// second: a TNC that has restarted, which is then initialised again with a
// notice.
bool TakeTncAnswer(App& app);
// Keeps the operator told about the TNC link: a notice at row 2, column 60
// (and the reason once on stderr) when it goes down, the notice cleared when
// it is back, and the initialisation list sent again to the fresh TNC
// behind a link that has reopened. Called by the main loop and before every
// write.
void TncLinkCheck(App& app);

void InitTnc(App& app, const std::string& path);
void TncCommandVisit(App& app);
// One line into WorkText, waiting at most `timeout` seconds.
void ReadTncLine(App& app, double timeout);
void FlushPort(App& app);
void WaitSeconds(App& app, double seconds);

}  // namespace zolt
