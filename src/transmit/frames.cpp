#include "transmit/frames.h"

#include <cmath>

#include "text/text.h"
#include "tnc/control.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

float ClockNow(App& app) { return static_cast<float>(app.pf.Clock()); }

// The T key sends everything at once without stretching the periods.
bool PeriodsHeld(const State& st) { return st.LastKey == "T"; }

}  // namespace

void SendBeacon(App& app) {
  State& st = app.st;
  TncCommandVisit(app);
  TncSendLine(app, RTrim(st.LatestList[0].From(18)));
  if (!PeriodsHeld(st)) st.BeaconPeriod += st.TxIncrement;
  st.NextBeaconTime = ClockNow(app) + st.BeaconPeriod;
  AdjustIncrement(app);
}

void SendPosition(App& app) {
  State& st = app.st;
  const Record80& own = st.PositList[0];
  st.PositText = "@" + st.NowStamp + RTrim(own.From(25));
  if (own.Cols(26, 32) != "0000.00") TncSendLine(app, st.PositText);
  // The time stamp changes at every send; only the position part counts.
  // K-88: the first send always counts as changed, even for an unset position.
  if (From(st.PositText, 8) != From(st.LastPositText, 8)) {
    if (st.HfBand && st.PositPeriod < 360) {
      st.PositPeriod = 360;
    } else {
      st.PositPeriod = st.TxIncrement;
    }
    // The TNC's own beacon keeps the latest position for when the program
    // is not running.
    st.PendingTncCommand = "BT " + Left(st.PositText, 26) + "/ZOLT off. TNC only";
  } else if (!PeriodsHeld(st)) {
    st.PositPeriod += st.TxIncrement;
  }
  st.LastPositText = st.PositText;
  st.NextPositTime = ClockNow(app) + st.PositPeriod;
  AdjustIncrement(app);
}

void SendObjects(App& app) {
  State& st = app.st;
  st.ObjectsSent = false;
  const int last = st.PositCount;
  for (int i = 1; i <= last; ++i) {
    const Record80& entry = st.PositList[static_cast<size_t>(i)];
    if (entry.At(18) != '+' || !st.ObjectsOn) continue;
    // A pause before each object lets the TNC put the previous one on the air.
    WaitSeconds(app, 0.2);
    TncSendLine(app, entry.Cols(1, 9) + "*" + RTrim(entry.From(19)));
    st.ObjectsSent = true;
  }
  if (!PeriodsHeld(st)) st.ObjectPeriod += st.TxIncrement;
  st.NextObjectTime = ClockNow(app) + st.ObjectPeriod;
  AdjustIncrement(app);
}

void SendMessage(App& app) {
  State& st = app.st;
  if (!st.XmtOn) return;
  // K-81: clock readings compared, so the first 30 s after midnight hold too.
  const bool held = std::fabs(ClockNow(app) - st.MessageHoldTime) <= 30;
  const int pointer = st.OutMessagePointer;
  if (!held && pointer >= 1 && pointer <= st.OutMessageCount && pointer <= OutMessageMax)
    TncSendLine(app, st.OutMessages[static_cast<size_t>(pointer)]);
  if (st.LastKey != "T" && st.LastKey != "M") st.MessagePeriod += st.TxIncrement / 2;
  st.NextMessageTime = ClockNow(app) + st.MessagePeriod;
  AdjustIncrement(app);
}

void SendPing(App& app) {
  if (app.st.XmtOn) TncSendLine(app, "Ping! (test pkt via " + app.st.ViaPath + ")");
}

}  // namespace zolt
