#include "transmit/scheduler.h"

#include <cmath>

#include "core/time_stamps.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"
#include "transmit/frames.h"

namespace zolt {
namespace {

float ClockNow(App& app) { return static_cast<float>(app.pf.Clock()); }

// One field of the schedule box: the letter and the time to go, "0" once due.
std::string ToGoField(const char* letter, int to_go) { return letter + (to_go > 0 ? NumBare(to_go) : "0"); }

}  // namespace

void PeriodicTasks(App& app) {
  State& st = app.st;
  UpdateTimeStamps(app);
  if (st.HourNumber != st.HeardCounts[static_cast<size_t>(st.HourColumn)][0]) HourlyStep(app);
  ShowSchedule(app);
  TransmitCycle(app);
}

void ShowSchedule(App& app) {
  State& st = app.st;
  const float now = ClockNow(app);
  int inc = Floor(st.TxIncrement);
  int beacon = Floor(st.NextBeaconTime - now);
  int posit = Floor(st.NextPositTime - now);
  int object = Floor(st.NextObjectTime - now);
  int message = Floor(st.NextMessageTime - now);
  if (st.HfBand) {
    // HF periods run to many minutes; the box shows minutes there.
    for (int* value : {&inc, &beacon, &posit, &object, &message}) *value = Floor(*value / 60.0);
  }
  if (!st.FullDisplay) return;

  Screen& scr = app.scr;
  std::string at = "At " + Right(st.NowStamp, 4) + " I:" + Mid(NumText(inc) + " ", 2, 2);
  std::string to_go = ToGoField("B", beacon) + "," + ToGoField("P", posit);
  if (st.ObjectsSent) to_go += "," + ToGoField("O", object);
  if (st.OutMessagePointer >= 1 && st.OutMessagePointer <= st.OutMessageCount) to_go += "," + ToGoField("M", message);
  // Row 1 from column 44 reads `at`, " ToGo:" and `to_go` in a field of
  // 19 to the last column, inside the box. While nothing else has changed
  // rows 1 and 2, only the cells that differ are printed again, under the
  // box's top side, which stays; the box's ends (columns 43 and 80) are
  // never printed again so.
  constexpr int kColumn = 44, kToGoWidth = 19;
  App::ScheduleRow& shown = app.schedule_row;
  const bool fits = at.size() == 12 && to_go.size() <= static_cast<size_t>(kToGoWidth);
  thread_local std::string text;
  text.assign(at).append(" ToGo:").append(to_go);
  text.resize(at.size() + 6 + kToGoWidth, ' ');
  if (fits && shown.text.Shows(scr, 1, kColumn) && shown.row2_changes == scr.RowChanges(2) &&
      shown.char_height == st.CharHeight && shown.last_column == text.back()) {
    shown.text.Print(scr, 1, kColumn, text, 1);
  } else {
    scr.PrintAt(1, 44, at);
    scr.PrintAt(1, 56, " ToGo:" + Spaces(19));
    // K-89: very long periods run the text on onto row 2, as they did on DOS.
    scr.PrintAt(1, 62, to_go);
    scr.Box(340, 0, 639, st.CharHeight, 12);
    if (fits) {
      shown.text.Printed(scr, 1, kColumn, text);
    } else {
      shown.text.Forget();
    }
    shown.row2_changes = scr.RowChanges(2);
    shown.char_height = st.CharHeight;
    shown.last_column = text.back();
  }
  scr.Locate(1, 18);
}

void TransmitCycle(App& app) {
  State& st = app.st;
  if (st.LastTick > ClockNow(app)) {
    // The clock passed midnight: each kind falls due its period after it.
    st.NextBeaconTime = st.BeaconPeriod;
    st.NextPositTime = st.PositPeriod;
    st.NextObjectTime = st.ObjectPeriod;
    st.NextMessageTime = st.MessagePeriod;
  }
  st.LastTick = ClockNow(app);
  if (!st.XmtOn) return;
  // Each send takes its time (the command-mode visit, the pauses between
  // objects), so every kind is judged by the clock as it reads then.
  if (st.NextBeaconTime < ClockNow(app)) SendBeacon(app);
  if (st.NextPositTime < ClockNow(app)) SendPosition(app);
  if (st.NextObjectTime < ClockNow(app)) SendObjects(app);
  if (st.NextMessageTime < ClockNow(app)) SendMessage(app);
}

void AdjustIncrement(App& app) {
  State& st = app.st;
  st.HfFactor = st.HfBand ? 4.0f : 1.0f;
  float elapsed = (ClockNow(app) - st.LastAdjustTime) / st.HfFactor;
  // K-87: a second send in the same cycle, or the first after midnight, sees no load and shrinks the increment.
  if (elapsed == 0) elapsed = 1;
  const float load = static_cast<float>(st.PacketsHeard) / elapsed;
  if (load > 0.2f) st.TxIncrement *= 1.04f;
  if (load < 0.1f) st.TxIncrement *= 0.96f;
  if (st.TxIncrement > 60 * st.HfFactor) st.TxIncrement = 60 * st.HfFactor;
  if (st.TxIncrement < 10 * st.HfFactor) st.TxIncrement = 10 * st.HfFactor;
  st.LastAdjustTime = ClockNow(app);
  st.PacketsHeard = 0;
}

void TransmitNow(App& app) {
  State& st = app.st;
  const float now = ClockNow(app);
  st.NextPositTime = now;
  st.NextBeaconTime = now;
  st.NextObjectTime = now;
  st.NextMessageTime = now;
}

}  // namespace zolt
