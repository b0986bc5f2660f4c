#include "tnc/terminal.h"

#include "screens/help.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

constexpr char kEscape = 27;
constexpr char kBackspace = 8;
// The mark left where a character was deleted.
constexpr char kDeletedMark = 22;

void CursorLeft(Screen& scr) {
  const int col = scr.CursorCol() > Screen::kCols ? Screen::kCols : scr.CursorCol() - 1;
  if (col >= 1) scr.Locate(scr.CursorRow(), col);
}

}  // namespace

void TerminalPrint(App& app, std::string_view bytes) {
  Screen& scr = app.scr;
  size_t run = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != kBackspace && c != 7) continue;
    scr.Print(bytes.substr(run, i - run));
    run = i + 1;
    if (c == kBackspace) {
      CursorLeft(scr);
    } else {
      app.pf.Bell();
    }
  }
  scr.Print(bytes.substr(run));
}

void TerminalMode(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  Platform& pf = app.pf;

  scr.Clear();
  st.MessagesShown = false;
  scr.Locate(25, 1);
  TncSend(app, "\x03\r");
  ReadTncLine(app, 1);
  TncSendLine(app, "Echo ON");
  if (StartsWith(st.StatusText, "*** CONN")) {
    scr.Print(st.StatusText);
    scr.NewLine();
    WaitSeconds(app, 0.2);
    TncSendLine(app, "K");
  }
  scr.Print("**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****");
  FlushPort(app);
  if (st.DisplayType == "EGA") scr.SetTextColour(15, 1);

  // The idle limit is measured on the clock that never goes back, so that
  // a session left open over midnight still ends on time.
  const double idle_limit = st.HfBand ? 540 : 180;
  st.StatusText.clear();
  scr.Locate(1, 1);
  double idle_deadline = pf.Monotonic() + idle_limit;
  bool after_backspace = false;
  while (st.StatusText != std::string(1, kEscape)) {
    Link* link = pf.Port(1);
    // A read at a time, and then the keys: a TNC that never stops sending
    // must not lock the operator out (Escape included).
    if (link && link->BytesWaiting() > 0) {
      const std::string received = link->ReadAll();
      // The TNC's echo of a backspace (a backslash, or a step back over a
      // blank) is not shown: the deletion is already marked.
      if (!(after_backspace && (received == "\\" || received == "\b \b"))) TerminalPrint(app, received);
    }
    st.StatusText = pf.ReadKey();
    if (st.StatusText.empty()) {
      const double left = idle_deadline - pf.Monotonic();
      if (left <= 0) {
        st.StatusText = std::string(1, kEscape);
      } else {
        pf.Wait(left, kWakeOnKey | kWakeOnLink);
      }
      continue;
    }
    // A mouse click is no key of the keyboard: nothing goes to the TNC.
    if (st.StatusText.size() > 2) continue;
    idle_deadline = pf.Monotonic() + idle_limit;
    if (st.StatusText[0] != kEscape || st.StatusText.size() != 1) TncSend(app, st.StatusText);
    if (st.StatusText.size() == 1 && st.StatusText[0] == kBackspace) {
      CursorLeft(scr);
      scr.Print(std::string(1, kDeletedMark));
      CursorLeft(scr);
      after_backspace = true;
    } else {
      after_backspace = false;
    }
  }

  if (st.DisplayType == "EGA") scr.SetTextColour(15, 0);
  TncSend(app, "\x03\r");
  WaitSeconds(app, 0.1);
  TncSendLine(app, "Echo OFF");
  WaitSeconds(app, 0.1);
  TncSendLine(app, "D");
  TncSendLine(app, "CONV");
  ShowHelpPage(app);
}

}  // namespace zolt
