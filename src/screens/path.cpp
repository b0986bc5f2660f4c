#include "screens/path.h"

#include <initializer_list>

#include "platform/prompt.h"
#include "screens/controls.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

// Shown on row 22 when the TNC's answer holds no path to read.
constexpr const char* kNoPathNotice = "The TNC reported no path: a new one is set as UNPROTO ZOLT VIA and the path";
// The command word used when the TNC's answer gives none to copy.
constexpr const char* kUnprotoCommand = "UNPROTO ZOLT VIA ";

}  // namespace

void ShowPathHelp(App& app) {
  Screen& scr = app.scr;
  scr.Clear();
  app.st.CurrentScreen = "VIA";
  for (const char* line : {
           " VIA DIGIPEATER CONSIDERATIONS:",
           "",
           " ZOLT initializes your ALIAS to RELAY and your Unproto path to  ZOLT VIA RELAY.",
           " This way, on power up, all stations report their location via their neighbors.",
           " Connectivity among all stations in an ZOLT net can be tailored to any topology",
           " by selectively using either station calls or aliases in the UNPROTO path.  The",
           " present unproto path can be displayed using the C (Controls) key.",
           "",
           " Double Hop - Set VIA path to RELAY,RELAY.  This insures that your reports are",
           "              reported out to a second ring of neighbors in all directions",
           " Local Area - Once you see the topology, pick the best local digipeater",
           " Wide area  - Wide area ZOLT digi's should have the generic alias of WIDE with",
           "              their posit in their BText and Unproto path also set via WIDE.",
           " Mobiles    - Mobiles can set their path to the generic WIDE path",
           " Far mobiles- Far ranging mobiles can set via WIDE,WIDE so that their reports",
           "              make it all the way back home",
           "",
           "",
       }) {
    scr.Print(line);
    scr.NewLine();
  }
}

int QueryPath(App& app) {
  State& st = app.st;
  // Frames heard meanwhile go on to the received-line handler; only the
  // TNC's answer is read here. A TNC that has restarted (the answer shows
  // its fresh unproto, CQ) is set up again, and asked again.
  const unsigned restarts = app.tnc.restarts;
  app.tnc.answer.clear();
  // D-105: no flush before the query; frames heard meanwhile are handed on.
  TncCommand(app, "UN ");
  if (app.tnc.restarts != restarts) {
    app.tnc.answer.clear();
    TncCommand(app, "UN ");
  }
  st.WorkText = StartsWith(TncLastAnswer(app), "UNPROTO") ? TncLastAnswer(app) : std::string();
  const int via = Find(st.WorkText, "VIA", 9);
  // D-98
  // Without "VIA" the answer names no path (none is set, the TNC is
  // silent, or it answers with a bare destination): ViaPath keeps what it
  // held rather than taking a piece of the answer.
  if (via > 0) st.ViaPath = From(st.WorkText, via + 4);
  return via;
}

void ChangePath(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  ShowPathHelp(app);
  TncEnterCommandMode(app);
  WaitSeconds(app, 0.1);
  int via = QueryPath(app);
  scr.Locate(19, 1);
  scr.Print("Your current path is via " + st.ViaPath);
  scr.NewLine();
  scr.NewLine();
  if (via == 0) {
    scr.PrintAt(22, 1, kNoPathNotice);
    scr.Locate(21, 1);
  }
  scr.Print("Enter new path DIGI1,DIGI2,ETC (or CR for no change)? ");
  scr.Box(0, 0, 630, 17 * st.CharHeight, 11);
  const std::string answer = ReadWholeLine(app.pf, "");
  if (!answer.empty()) {
    // The answer's own text up to the blank after "VIA" is the command that
    // sets the path; with no such text the command is written out in full,
    // so that the path never goes to the TNC without its command word.
    // D-98: a path never reaches the TNC without its command word.
    const std::string command = via > 0 ? Left(st.WorkText, via + 3) : std::string(kUnprotoCommand);
    const unsigned restarts = app.tnc.restarts;
    TncCommand(app, command + answer);
    // A TNC that restarted on the way has the list's path again: the new
    // one goes once more.
    if (app.tnc.restarts != restarts) TncCommand(app, command + answer);
    WaitSeconds(app, 0.1);
    via = QueryPath(app);
    if (via == 0) scr.PrintAt(22, 1, kNoPathNotice);
    // A path ZOLT set: a fresh TNC's unproto in its place is a restart.
    if (via > 0) app.tnc.path_known = true;
    WaitSeconds(app, 0.1);
  }
  TncLeaveCommandMode(app);
  scr.Box(0, 0, 630, 18 * st.CharHeight, 14);
  ShowControls(app);
}

}  // namespace zolt
