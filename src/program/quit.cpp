#include "program/quit.h"

#include "files/backup.h"
#include "files/config.h"
#include "platform/prompt.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

// Below the hand-back text and its box, above the TNC settings.
constexpr int kUnsavedRow = 12;

void PrintLines(Screen& scr, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    scr.Print(line);
    scr.NewLine();
  }
}

// Explains the exit save and hands the TNC back for stand-alone use: it
// stays in command mode, beaconing the last own position that the program
// stored in it as its beacon text.
void QuitScreen(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  PrintLines(scr, {
                      "The current situation will be saved in BACKUP.BK for restart. To save all data",
                      "permanently including a Track History  and Beacon log,  use the CTRL-S command",
                      "before Quitting so that unique file names are used for your .BK, .LOG and .HST",
                      "files.  Filenames include the date and time in the following formats:  ",
                      "          BKddhhmm.BK,   BLddhhmm.LOG   and   TKddhhmm.HST",
                      "",
                      "Hit RETURN to go back to program.  Hit Q to quit..",
                  });
  // The settings reach the configuration file only by Ctrl-C S.
  if (ConfigUnsaved(app)) {
    const Screen::TextPlace place = scr.Place();
    scr.PrintAt(kUnsavedRow, 1, "Settings not saved in " + st.ConfigFile + ": go back and use CTRL-C S to keep them.");
    scr.Restore(place);
  }
  if (Upper(WaitForKey(app.pf)) != "Q") {
    st.WorkText = "?";
    return;
  }
  st.WorkText = "Q";
  scr.Locate(7, 1);
  TncEnterCommandMode(app);
  scr.Print("  Your latest posit is in your TNC BText set for every 16 minutes. If you want");
  scr.NewLine();
  scr.Print("  to over-ride this, select a new value for Beacon Every (if not 100)");
  scr.Box(0, 74 * st.TextYScale, 639, 130 * st.TextYScale, 11);
  std::string every = AskQuestion(app.pf, "");
  if (every.empty()) every = "100";
  for (const std::string& command : {"B E " + every, std::string("Echo on"), std::string("Flow on")}) {
    WaitSeconds(app, 0.05);
    TncCommand(app, command);
  }
  WaitSeconds(app, 0.05);
  TncSend(app, "AUTO ON\r\r\n");
  scr.Locate(15, 1);
  PrintLines(scr, {
                      "ZOLT has modified a few of your TNC parameters as follows:",
                      "",
                      "Echo off   MStamp off  HEAderln off   LFadd  off   FLow off",
                      "MRPt off   MCOM off    BKonDel  off   AUTOlf off   SCReenln 0   PAClen 0",
                      "",
                  });
  AskQuestion(app.pf, "Hit RETURN to return to DOS");
}

}  // namespace

void QuitCommand(App& app) {
  QuitScreen(app);
  if (app.st.WorkText == "?") return;
  app.st.BackupName = "BACKUP.BK";
  // A backup still waiting to be read back (--restore before the home
  // position was set) is kept for the next start.
  // D-139: a quit save that fails ends with status 1 and the reason on stderr.
  if (!app.restore_pending && !SaveBackup(app)) {
    // The error handler has shown its notice on a screen that goes with
    // the program.
    TellBackupNotSaved(app);
    throw ProgramExit{1};
  }
  throw ProgramExit{0};
}

}  // namespace zolt
