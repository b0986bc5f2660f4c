#include "core/time_stamps.h"

#include <cmath>

#include "text/number.h"
#include "text/text.h"

namespace zolt {

void UpdateTimeStamps(App& app) {
  State& st = app.st;
  // Made once a clock second (every fix heard puts the local stamp back
  // after a fix's own time stood in it); the monotonic second tells a day
  // later at the same time of day, or a clock set back, from the same
  // second.
  App::ClockStamp& c = app.clock_stamp;
  const double second = std::floor(app.pf.Clock()), monotonic = std::floor(app.pf.Monotonic());
  if (second != c.second || monotonic != c.monotonic) {
    // The texts hold the day, the hour and the minute: on the same date, a
    // second later in the same minute with the monotonic clock gone on as
    // far (the time of day not set meanwhile), they stand.
    std::string date = app.pf.DateText();
    const bool same_minute = c.second >= 0 && std::floor(second / 60) == std::floor(c.second / 60) &&
                             monotonic - c.monotonic == second - c.second && date == c.date;
    c.second = second;
    c.monotonic = monotonic;
    if (!same_minute) {
      const std::string time = app.pf.TimeText();
      c.day = Mid(date, 4, 2);
      c.hour = Mid(time, 1, 2);
      c.minute = Mid(time, 4, 2);
      c.stamp = c.day + c.hour + c.minute;
      c.stamp_sp = c.stamp + " ";
      c.day_number = static_cast<int>(Val(c.day));
      c.hour_number = static_cast<int>(Val(c.hour));
      c.minute_number = static_cast<int>(Val(c.minute));
      c.date = std::move(date);
    }
  }
  st.DayText = c.day;
  st.HourText = c.hour;
  st.MinuteText = c.minute;
  st.NowStamp = c.stamp;
  st.NowStampSp = c.stamp_sp;
  st.DayNumber = c.day_number;
  st.HourNumber = c.hour_number;
  st.MinuteNumber = c.minute_number;
}

}  // namespace zolt
