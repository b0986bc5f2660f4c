// Talking to the TNC on port 1: the initialisation list, the command-mode
// visit before each own beacon, the command-mode conversations of the other
// screens, the line reader the rest of the program uses, the port flush and
// the timed wait between commands.
//
// Every command-mode conversation goes in step with the TNC's prompt: after
// byte 3, ZOLT waits for "cmd:" before the first command, and after each
// command for its answer and the next "cmd:", 3 seconds at most for each (a
// TNC-2's console stalls for up to a second). A TNC answers at its own pace
// and takes byte 3 in the mode of the moment it arrives, so byte 3 never
// follows a "conv" the TNC may not yet have taken.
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

// For the received-line handler, after each ReadTncLine: takes the TNC's
// prompts off WorkText and says whether the line is to be passed over,
// being in the form of a TNC's answer rather than something heard ("NAME
// was VALUE", "?EH", "?bad", "?too many", "Link state is: ...", "UNPROTO
// ...", the lines of a sign-on, a lone prompt). A TNC that has restarted
// (its sign-on, or a prompt nobody asked for) is initialised again with a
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

// A command-mode stay of the other screens. TncEnterCommandMode sends byte 3
// (once the TNC has surely taken the last "conv") and waits for the prompt;
// when none comes within 3 seconds the TNC is taken to be in command mode
// already and a carriage return brings the prompt; false when that brings
// none either (the stay goes on, at the shortest gaps). `always`: byte 3 even
// while ZOLT has the TNC in command mode (the terminal mode, where the
// operator may have sent it to converse mode).
bool TncEnterCommandMode(App& app, bool always = false);
// One command in step with the prompt; false when no prompt came in time.
// A restart seen meanwhile is answered with the whole list, in this stay.
bool TncCommand(App& app, const std::string& text);
// The last answer read (a line in the form of one: "UNPROTO  ZOLT VIA
// RELAY"), "" when none came.
const std::string& TncLastAnswer(App& app);
// Ends the stay with `conv` ("conv", "CONV"); a beacon visit due by then is
// made first, in this stay. The lines heard meanwhile go to the received-line
// handler.
void TncLeaveCommandMode(App& app, const std::string& conv = "conv");

// One line into WorkText, waiting at most `timeout` seconds.
void ReadTncLine(App& app, double timeout);
void FlushPort(App& app);
void WaitSeconds(App& app, double seconds);

}  // namespace zolt
