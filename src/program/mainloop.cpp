#include "program/mainloop.h"

#include <cmath>

#include "files/logs.h"
#include "platform/keys.h"
#include "plot/plot.h"
#include "program/keytable.h"
#include "receive/parser.h"
#include "screens/auto.h"
#include "stations/gps_fix.h"
#include "stations/navigation.h"
#include "text/text.h"
#include "tnc/control.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

void RunEntry(App& app, const KeyEntry& entry) {
  app.reached.emplace_back(entry.name);
  entry.run(app);
}

// What the entries of a stage did with the key.
enum class StageResult { kNoneRan, kRan, kReturned };

// The code an entry of `stage` is tested against: for single characters
// the key as it stands at that moment, else the code the stage began with.
int CodeNow(const App& app, KeyStage stage, int code) {
  if (stage != KeyStage::kChar && stage != KeyStage::kControl) return code;
  const std::string& key = app.st.WorkText;
  return key.size() == 1 ? static_cast<unsigned char>(key[0]) : -1;
}

// Runs the entries of `stage` that match, in the table's order.
StageResult RunStage(App& app, KeyStage stage, int code) {
  StageResult result = StageResult::kNoneRan;
  for (const KeyEntry& entry : KeyTable()) {
    if (entry.stage != stage) continue;
    if (CodeNow(app, stage, code) != entry.code || (entry.applies && !entry.applies(app))) continue;
    RunEntry(app, entry);
    result = StageResult::kRan;
    if (entry.flow == KeyFlow::kReturn) return StageResult::kReturned;
    if (entry.flow == KeyFlow::kStop) break;
  }
  return result;
}

// One line from the navigation receiver: what has arrived up to its
// carriage return (the receiver sends whole lines; a line without one is
// taken as it stands). More is read only once the lines read before are
// taken, so that a receiver faster than a line a pass is held at its port.
std::string ReadNavLine(App& app, Link* nav) {
  std::string& pending = app.nav_buffer;
  // D-31: the port is read only once the lines read from it before are taken.
  if (pending.find('\r') == std::string::npos) pending += nav->ReadAll();
  std::string line;
  if (!TakeLine(&pending, &line)) line.swap(pending);
  return line;
}

}  // namespace

void DispatchKeyText(App& app, const std::string& key) {
  State& st = app.st;
  app.reached.clear();
  st.WorkText = key;
  if (st.WorkText.empty()) return;
  st.LastKeyTime = static_cast<float>(app.pf.Clock());
  // D-22
  // A click is a key of its own; one that no entry takes does nothing.
  PagePointer pointer;
  if (ParsePointerKey(key, &pointer)) {
    if (RunStage(app, KeyStage::kPointer, pointer.double_click ? 'D' : 'M') == StageResult::kNoneRan)
      st.WorkText.clear();
    return;
  }
  if (st.WorkText == "\r") RunStage(app, KeyStage::kEnter, '\r');
  st.WorkText = Upper(st.WorkText);
  st.LastKey = st.WorkText;

  // K-129: every entry in order, each against WorkText as it stands then.
  RunStage(app, KeyStage::kChar, 0);
  RunStage(app, KeyStage::kControl, 0);
  const int ext = st.WorkText.size() == 2 ? static_cast<unsigned char>(st.WorkText[1]) : -1;
  if (RunStage(app, KeyStage::kExtended, ext) == StageResult::kReturned) return;
  if (st.CurrentScreen != "MAP") {
    st.Hooked = false;
    st.FullDisplay = true;
  }
}

void DispatchKey(App& app) {
  const std::string key = app.st.AutoDisplayOn ? NextAutoKey(app) : app.pf.ReadKey();
  if (key.empty()) return;
  DispatchKeyText(app, key);
}

void MainLoopPass(App& app) {
  State& st = app.st;
  Platform& pf = app.pf;

  // What the background saves say (their notices, a failure) is shown
  // between passes, where nothing else is half printed.
  pf.FinishSaves(false);

  const double now = pf.Clock();
  const double second = std::floor(now);
  if (second != app.last_second) {
    app.last_second = second;
    PeriodicTasks(app);
  }

  if (st.PendingFixIndex != 0 && std::fabs(st.PendingFixTime - pf.Clock()) > 2 * st.HfFactor) {
    st.CurrentPosit = st.PendingFixIndex;
    LogTrack(app);
  }

  // Received bytes come before keys, but a TNC that never stops sending
  // (a stuck line, a flood) must not lock the operator out: after a pass
  // whose handling was cut short, a waiting key gets its turn.
  const bool tnc = st.LinkType == "TNC";
  if (tnc) TncLinkCheck(app);
  if (tnc && ReceivedWaiting(app) && !(app.received_cut_short && pf.KeyWaiting())) {
    HandleReceived(app);
  } else {
    app.received_cut_short = false;
    DispatchKey(app);
  }
  // A page the key drew anew shows the link's notice again at once.
  if (tnc) TncLinkCheck(app);

  // D-75
  // The receiver's bytes count whether they still wait at the port or have
  // been read in with an earlier line.
  Link* nav = pf.Port(2);
  auto nav_waiting = [&] { return nav->BytesWaiting() + static_cast<int>(app.nav_buffer.size()); };
  if (st.SatnavPort && nav && nav_waiting() > 32) {
    SatnavHandler(app, ReadNavLine(app, nav));
    st.CurrentPosit = 0;
    LoadStation(app, 0);
    PlotStation(app);
  }

  GpsStep(app);

  // With work still waiting (lines already read in, a receiver line, a
  // key) the next pass comes at once. Otherwise wait for the next whole
  // second, a key, or bytes from the TNC; the navigation receiver is read
  // once more than 32 of its bytes wait, checked every second, so that a
  // few of its bytes do not keep waking the loop.
  if ((tnc && ReceivedWaiting(app)) || (st.SatnavPort && nav && nav_waiting() > 32) || pf.KeyWaiting()) return;
  // D-140
  // The time left is counted from the clock as it stands after the pass: a
  // command that ran on past a whole second (or past midnight, where the
  // clock starts again from 0) has its second's tasks come at once.
  const double after = pf.Clock();
  if (std::floor(after) != second) return;
  double left = second + 1 - after;
  // The automatic display's step comes when it falls due, not at the next
  // whole second after.
  const double auto_key = AutoKeyDueIn(app);
  if (auto_key > 0 && auto_key < left) left = auto_key;
  if (left > 0) pf.Wait(left, (tnc ? kWakeOnKey | kWakeOnLink : kWakeOnKey) | kWakeOnSave);
}

void MainLoop(App& app) {
  for (;;) MainLoopPass(app);
}

}  // namespace zolt
