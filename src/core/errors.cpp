#include "core/errors.h"

#include "platform/disk.h"
#include "platform/prompt.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {

// D-130: the place is blanked up to column 80 first.
void ClearNotice(App& app) { app.scr.PrintAt(2, 60, Spaces(21)); }

void ShowNotice(App& app, const std::string& text) {
  ClearNotice(app);
  app.scr.Locate(2, 60);
  app.scr.Print(text);
}

ErrorAction ErrorHandler(App& app, int number) {
  State& st = app.st;
  st.LastError = number;
  app.scr.Locate(2, 60);
  switch (number) {
    case 57:
      ShowNotice(app, "  I/O-error-User-");
      return ErrorAction::Repeat;
    case 69:
      ShowNotice(app, "  Comm-buffer-overflow");
      return ErrorAction::Repeat;
    case 53:
      ShowNotice(app, st.OpenFileName + "-NotFound");
      app.scr.NewLine();
      return ErrorAction::Skip;
    case 52:
      ShowNotice(app, st.OpenFileName + "-Bad#");
      app.scr.NewLine();
      return ErrorAction::Skip;
    case 64:
      ShowNotice(app, st.OpenFileName + "-BadName");
      app.scr.NewLine();
      return ErrorAction::Skip;
    case kNoFolder:
      // The file's folder could not be made or written in: said so rather
      // than as a missing file.
      // D-50
      ShowNotice(app, st.OpenFileName + "-NoFolder");
      app.scr.NewLine();
      return ErrorAction::Skip;
    case 62:
      return ErrorAction::Skip;
    default:
      CrashExit(app, number);
  }
}

void CrashExit(App& app, int number) {
  Screen& scr = app.scr;
  if (number == 2) {
    scr.Print("SYNTAX-error");
    scr.NewLine();
  }
  app.pf.ClosePort(1);
  app.pf.ClosePort(2);
  scr.NewLine();
  scr.Print("Error I cant fix. Number = " + NumText(number));
  scr.NewLine();
  try {
    AskQuestion(app.pf, "Program crashed.  Sorry.  Hit RETURN to return to DOS");
  } catch (const ProgramExit&) {
    // D-133
    // Ended while the operator was being told (the window closed, the
    // scenario ran out): still a crash, not a clean end.
  }
  throw ProgramExit{1};
}

}  // namespace zolt
