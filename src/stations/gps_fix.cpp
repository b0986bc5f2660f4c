#include "stations/gps_fix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/errors.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr double kSecondsPerDay = 86400;
// However fast the receiver talks, the own record changes at most this often.
constexpr double kWriteInterval = 1.0;
constexpr const char* kGoneNotice = "{GPS gone}";

std::string AngleText(double minutes, int degree_digits, char positive, char negative) {
  const long cents = std::lround(std::fabs(minutes) * 100);
  const long degrees = cents / 6000;
  const long rest = cents % 6000;
  char text[24];
  std::snprintf(text, sizeof text, "/%0*ld%02ld.%02ld%c", degree_digits, degrees, rest / 100, rest % 100,
                minutes < 0 && cents > 0 ? negative : positive);
  return text;
}

std::string CourseText(const GpsReading& fix) {
  return fix.has_course ? ThreeDigits(static_cast<int>(std::lround(fix.course) % 360)) : "000";
}

std::string SpeedText(const GpsReading& fix) {
  if (!fix.has_speed) return "000";
  return ThreeDigits(static_cast<int>(std::clamp(std::lround(fix.knots), 0L, 999L)));
}

// D-79
// The fix's UTC time in seconds since 1970. A GGA or GLL carries only the
// time of day: it is taken on the day of the last fix, or on the next day
// when it lies more than half a day before it (midnight has passed). One a
// little before the last is an older fix.
double FixTime(const App::Gps& gps, const GpsReading& fix) {
  if (fix.has_date) return static_cast<double>(fix.day) * kSecondsPerDay + fix.seconds;
  if (!gps.have_last) return fix.seconds;
  const double day = std::floor(gps.last_time / kSecondsPerDay) * kSecondsPerDay;
  double t = day + fix.seconds;
  if (gps.last_time - t > kSecondsPerDay / 2) t += kSecondsPerDay;
  return t;
}

void TakeReading(App& app, const GpsReading& reading) {
  App::Gps& gps = app.gps;
  if (reading.kind == GpsReading::Kind::kCourseSpeed) {
    // The course and speed of the receiver's latest fix (a VTG sentence
    // follows the position sentences of its second).
    if (!gps.have_last) return;
    if (reading.has_course) {
      gps.fix.has_course = true;
      gps.fix.course = reading.course;
    }
    if (reading.has_speed) {
      gps.fix.has_speed = true;
      gps.fix.knots = reading.knots;
    }
    gps.fix_new = true;
    return;
  }
  if (!reading.has_time) {
    ++gps.taken;
    gps.fix = reading;
    gps.fix_new = true;
    return;
  }
  const double t = FixTime(gps, reading);
  // D-79: a fix older than the last is ignored.
  if (gps.have_last && t < gps.last_time) {
    ++gps.ignored;
    return;
  }
  ++gps.taken;
  GpsReading fix = reading;
  if (gps.have_last && t == gps.last_time) {
    // Another sentence of the same second: what it lacks, the others gave.
    if (!fix.has_course && gps.fix.has_course) {
      fix.has_course = true;
      fix.course = gps.fix.course;
    }
    if (!fix.has_speed && gps.fix.has_speed) {
      fix.has_speed = true;
      fix.knots = gps.fix.knots;
    }
  }
  gps.fix = fix;
  gps.have_last = true;
  gps.last_time = t;
  gps.fix_new = true;
}

bool NoticePlaceBlank(App& app) { return RTrimView(FromView(app.scr.RowText(2), 60)).empty(); }

// D-80
// "{GPS gone}" at row 2, column 60 while the source is away. A TNC notice
// there comes first; the GPS notice comes back once the place is clear
// again (the TNC's notice cleared, a screen drawn anew).
void ShowGone(App& app, bool up) {
  App::Gps& gps = app.gps;
  if (!up) {
    gps.gone = true;
    if (app.tnc.down) {
      gps.notice_shown = false;
    } else if (!gps.notice_shown || NoticePlaceBlank(app)) {
      ShowNotice(app, kGoneNotice);
      gps.notice_shown = true;
    }
    return;
  }
  if (!gps.gone) return;
  gps.gone = false;
  if (gps.notice_shown && StartsWith(FromView(app.scr.RowText(2), 60), kGoneNotice)) ClearNotice(app);
  gps.notice_shown = false;
}

}  // namespace

std::string GpsLatitudeText(double minutes) { return AngleText(minutes, 2, 'N', 'S'); }
std::string GpsLongitudeText(double minutes) { return AngleText(minutes, 3, 'E', 'W'); }

void OpenGpsSource(App& app) {
  const std::string device = app.pf.GpsDeviceText();
  if (device.empty()) return;
  std::string why;
  app.gps.link = app.pf.OpenGps(&why);
  if (!app.gps.link) {
    // Told once: the rest of the program runs on without a GPS.
    app.scr.PrintAt(22, 1, Left("Cannot use the GPS " + device + ": " + why, 79));
    std::cerr << "zolt: cannot use the GPS " << device << ": " << why << "\n";
    return;
  }
  app.gps.opens_seen = app.gps.link->Opens();
}

void GpsStep(App& app) {
  App::Gps& gps = app.gps;
  GpsLink* link = gps.link;
  if (!link) return;
  gps.readings.clear();
  link->Read(&gps.readings);
  if (link->Opens() != gps.opens_seen) {
    // A source that came back starts afresh: its first fix may well be
    // earlier than the last one taken (a receiver's clock set anew, another
    // gpsd), and the fix still waiting is no longer news.
    gps.opens_seen = link->Opens();
    gps.have_last = false;
    gps.fix_new = false;
  }
  for (const GpsReading& reading : gps.readings) TakeReading(app, reading);
  ShowGone(app, link->IsUp());
  const double now = app.pf.Monotonic();
  if (gps.fix_new && now - gps.written_at >= kWriteInterval) {
    gps.fix_new = false;
    gps.written_at = now;
    WriteGpsFix(app, gps.fix);
  }
}

// D-77: written into the own record as a SATNAV SPEED line writes it.
void WriteGpsFix(App& app, const GpsReading& fix) {
  State& st = app.st;
  Record80& own = st.PositList[0];
  own = own.Cols(1, 10) + st.NowStampSp + "+" + st.NowStamp + GpsLatitudeText(fix.lat_minutes) +
        GpsLongitudeText(fix.lon_minutes);
  own = own.Cols(1, 43) + "/" + CourseText(fix) + "/" + SpeedText(fix) + "/GPS Fix";
  app.scr.PrintAt(25, 1, "GPS POSIT: " + own.Trimmed());
  st.SatnavSeen = true;
  st.CurrentPosit = 0;
  LoadStation(app, 0);
  PlotStation(app);
}

}  // namespace zolt
