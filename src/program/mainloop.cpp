#include "program/mainloop.h"

#include <cmath>

#include "files/logs.h"
#include "map/hook.h"
#include "map/view.h"
#include "platform/keys.h"
#include "plot/plot.h"
#include "program/keytable.h"
#include "receive/parser.h"
#include "screens/auto.h"
#include "screens/controls.h"
#include "screens/status.h"
#include "stations/gps_fix.h"
#include "stations/navigation.h"
#include "text/text.h"
#include "tnc/control.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

constexpr int kAltN = 49, kAltR = 19, kAltW = 17, kAltS = 31;

void RunEntry(App& app, const char* name, void (*run)(App&)) {
  app.reached.emplace_back(name);
  run(app);
}

void RunEnterAction(App& app) {
  const std::string& screen = app.st.CurrentScreen;
  if (screen == "MAP") {
    RunEntry(app, "HookAtCursor", HookAtCursor);
  } else if (screen == "LATEST") {
    RunEntry(app, "LatestMenu", LatestMenu);
  } else if (screen == "POSITS") {
    RunEntry(app, "PositMenu", PositMenu);
  }
}

void ToggleLayer(App& app, int code) {
  State& st = app.st;
  bool& flag = code == kAltN ? st.LinesOn : code == kAltR ? st.RoadsOn : st.WaterOn;
  flag = !flag;
  app.reached.emplace_back(code == kAltN ? "ToggleLines" : code == kAltR ? "ToggleRoads" : "ToggleWater");
  RedrawMap(app);
  ShowControls(app);
}

// One line from the navigation receiver: what has arrived up to its
// carriage return (the receiver sends whole lines; a line without one is
// taken as it stands). More is read only once the lines read before are
// taken, so that a receiver faster than a line a pass is held at its port.
std::string ReadNavLine(App& app, Link* nav) {
  std::string& pending = app.nav_buffer;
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
  // A click on the map moves the cursor there; a double click also hooks
  // what is there, as Return does. Elsewhere a click does nothing.
  PagePointer pointer;
  if (ParsePointerKey(key, &pointer)) {
    st.WorkText.clear();
    if (st.CurrentScreen != "MAP") return;
    app.reached.emplace_back("MoveCursorToPixel");
    MoveCursorToPixel(app, pointer.x, pointer.y);
    if (pointer.double_click) DispatchKeyText(app, "\r");
    return;
  }
  if (st.WorkText == "\r") RunEnterAction(app);
  st.WorkText = Upper(st.WorkText);
  st.LastKey = st.WorkText;

  for (const CharKeyEntry& entry : SingleCharKeys())
    if (st.WorkText.size() == 1 && st.WorkText[0] == entry.key) RunEntry(app, entry.name, entry.run);
  for (const CharKeyEntry& entry : ControlKeys())
    if (st.WorkText.size() == 1 && st.WorkText[0] == entry.key) RunEntry(app, entry.name, entry.run);

  int ext = st.WorkText.size() == 2 ? static_cast<unsigned char>(st.WorkText[1]) : -1;
  for (const ExtKeyEntry& entry : ExtendedKeys()) {
    if (ext != entry.code || (entry.applies && !entry.applies(app))) continue;
    RunEntry(app, entry.name, entry.run);
    if (entry.stop) ext = -1;
  }
  if (ext == kAltN || ext == kAltR || ext == kAltW) {
    ToggleLayer(app, ext);
    return;
  }
  if (ext == kAltS) RunEntry(app, "ShowStationStatus", ShowStationStatus);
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
