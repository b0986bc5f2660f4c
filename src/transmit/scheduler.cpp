#include "transmit/scheduler.h"

#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {

void PeriodicTasks(App& app) {
  State& st = app.st;
  UpdateTimeStamps(app);
  if (st.HourNumber != st.HeardCounts[static_cast<size_t>(st.HourColumn)][0]) HourlyStep(app);
  ShowSchedule(app);
  TransmitCycle(app);
}

void UpdateTimeStamps(App& app) {
  State& st = app.st;
  const std::string date = app.pf.DateText();
  const std::string time = app.pf.TimeText();
  st.DayText = Mid(date, 4, 2);
  st.HourText = Mid(time, 1, 2);
  st.MinuteText = Mid(time, 4, 2);
  st.NowStamp = st.DayText + st.HourText + st.MinuteText;
  st.NowStampSp = st.NowStamp + " ";
  st.DayNumber = static_cast<int>(Val(st.DayText));
  st.HourNumber = static_cast<int>(Val(st.HourText));
  st.MinuteNumber = static_cast<int>(Val(st.MinuteText));
}

void ShowSchedule(App&) {}
void TransmitCycle(App&) {}
void AdjustIncrement(App&) {}
void TransmitNow(App&) {}

}  // namespace zolt
