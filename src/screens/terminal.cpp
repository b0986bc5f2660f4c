#include "screens/terminal.h"

#include "screens/help.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

constexpr char kEscape = 27;
constexpr char kBackspace = 8;
// The mark left where a character was deleted.
constexpr char kDeletedMark = 22;

// D-115, D-123
// The TNC's answer to each Backspace sent (a step back over a blank, or a
// backslash) is not shown: the deletion is already marked. The answer may
// come in pieces, over several reads.
class BackspaceEcho {
 public:
  void Expect() { ++expected_; }
  // What arrived, less the answers to the Backspaces.
  std::string Pass(std::string_view received) {
    std::string shown;
    for (char c : received) {
      if (expected_ == 0) {
        shown += c;
        continue;
      }
      partial_ += c;
      if (partial_ == kStepBack || partial_ == "\\") {
        --expected_;
        partial_.clear();
      } else if (!StartsWith(kStepBack, partial_)) {
        shown += partial_;
        partial_.clear();
      }
    }
    return shown;
  }
  // Another key was sent: its echo is shown, and a piece held back with it.
  std::string Forget() {
    expected_ = 0;
    std::string held;
    held.swap(partial_);
    return held;
  }

 private:
  static constexpr std::string_view kStepBack = "\b \b";
  int expected_ = 0;
  std::string partial_;
};

void CursorLeft(Screen& scr) {
  const int col = scr.CursorCol() > Screen::kCols ? Screen::kCols : scr.CursorCol() - 1;
  if (col >= 1) scr.Locate(scr.CursorRow(), col);
}

}  // namespace

// D-115: received bytes act as a terminal's would.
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
  TncEnterCommandMode(app);
  // The operator may set any path here: one the list did not set is no sign
  // of a restart.
  app.tnc.path_known = false;
  TncCommand(app, "Echo ON");
  if (StartsWith(st.StatusText, "*** CONN")) {
    scr.Print(st.StatusText);
    scr.NewLine();
    WaitSeconds(app, 0.2);
    TncSendLine(app, "K");
  }
  scr.Print("**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****");
  FlushPort(app);
  if (st.DisplayType == "EGA") scr.SetTextColour(15, 1);

  // D-114
  // The idle limit is measured on the clock that never goes back, so that
  // a session left open over midnight still ends on time.
  const double idle_limit = st.HfBand ? 540 : 180;
  st.StatusText.clear();
  scr.Locate(1, 1);
  double idle_deadline = pf.Monotonic() + idle_limit;
  BackspaceEcho echo;
  while (st.StatusText != std::string(1, kEscape)) {
    Link* link = pf.Port(1);
    // D-31
    // A read at a time, and then the keys: a TNC that never stops sending
    // must not lock the operator out (Escape included).
    if (link && link->BytesWaiting() > 0) TerminalPrint(app, echo.Pass(link->ReadAll()));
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
      echo.Expect();
    } else {
      TerminalPrint(app, echo.Forget());
    }
  }

  if (st.DisplayType == "EGA") scr.SetTextColour(15, 0);
  // The prompts the operator's lines brought were shown, not waited for.
  app.tnc.prompts_owed = 0;
  // Whatever the operator left it in, byte 3 brings the TNC to command mode.
  TncEnterCommandMode(app, true);
  WaitSeconds(app, 0.1);
  TncCommand(app, "Echo OFF");
  WaitSeconds(app, 0.1);
  TncCommand(app, "D");
  TncLeaveCommandMode(app, "CONV");
  ShowHelpPage(app);
}

}  // namespace zolt
