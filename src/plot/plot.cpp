#include "plot/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "text/number.h"
#include "text/text.h"

namespace zolt {

ScreenPoint ToScreen(const State& st, double lat, double lon) {
  return {st.MapCenterX + (st.MapCenterLon - lon) * st.PixelsPerDegree * st.LonFactor,
          st.MapCenterY + (st.MapCenterLat - lat) * st.PixelsPerDegree * st.MapYScale};
}

namespace {

struct Position {
  double lat = 0;
  double lon = 0;
};

int LastPosit(const State& st) { return std::clamp(st.PositCount, -1, static_cast<int>(st.PositList.size()) - 1); }

// VAL of a record's number field. A field of digits with at most one
// point, the usual one, is read here as Val reads it (the digits as one
// whole number over the power of ten of those after the point); any other
// goes to Val.
double FieldNumber(std::string_view field) {
  uint64_t digits = 0;
  int count = 0, before = -1;  // the digits before the point, -1 without one
  for (const char c : field) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (digit <= 9) {
      digits = digits * 10 + digit;
      ++count;
    } else if (c == '.' && before < 0) {
      before = count;
    } else {
      return Val(field);
    }
  }
  static constexpr double kPowers[] = {1,   10,  100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (count == 0 || count > 15) return Val(field);
  return static_cast<double>(digits) / kPowers[before < 0 ? 0 : count - before];
}

// "WX:" in either case.
bool IsWeatherMark(std::string_view field) {
  return field.size() == 3 && (field[0] | 0x20) == 'w' && (field[1] | 0x20) == 'x' && field[2] == ':';
}

float Degrees(std::string_view degrees, std::string_view minutes) {
  return static_cast<float>(FieldNumber(degrees)) + static_cast<float>(FieldNumber(minutes)) / 60.0f;
}

// Course 0 points north, 90 east; a degree of longitude is taken as long as
// a degree of latitude.
Position LeaderEndPosition(const State& st, double miles) {
  if (miles > 2.0 * st.ViewRange) miles = 2.0 * st.ViewRange;
  const double a = (90 - st.StationCourse) / 57.3;
  return {st.StationLat + std::sin(a) * miles / 60, st.StationLon - std::cos(a) * miles / 60};
}

int StationColour(const State& st) {
  int colour = 12;
  if (st.StationKind == '@' || st.StationKind == '!') colour = 15;
  if (st.StationKind == '*') colour = 13;
  if (st.StationKind == '+') colour = 14;
  if (st.IsWeather) colour = 9;
  if (st.DeadReckoned) colour = 11;
  return colour;
}

// Hours since the report, from its DDHHMM stamp; a report without one is
// taken to be from now.
double ElapsedHours(const State& st) {
  double day = Val(Mid(st.ReportTime, 1, 2));
  double hours = Val(Mid(st.ReportTime, 3, 2)) + Val(Mid(st.ReportTime, 5, 2)) / 60;
  const double now_hours = st.HourNumber + st.MinuteNumber / 60.0;
  if (day == 0 || st.ReportTime == "******") {
    day = st.DayNumber;
    hours = now_hours;
  }
  if (st.DayNumber - day < 0) day -= 31;  // the report is from last month
  double elapsed = (st.DayNumber - day) * 24 + (now_hours - hours);
  if (elapsed > -2 && elapsed < 0) elapsed = -elapsed;
  if (elapsed < -2) elapsed = 24;
  if (elapsed > 96) elapsed = 96;
  return elapsed;
}

}  // namespace

void LoadStation(App& app, int index) {
  State& st = app.st;
  const bool in_table = index >= 0 && index < static_cast<int>(st.PositList.size());
  LoadStationRecord(app, in_table ? st.PositList[static_cast<size_t>(index)] : Record80(),
                    in_table ? st.PositMarks[static_cast<size_t>(index)] : 0);
}

void LoadStationRecord(App& app, const Record80& record, int mark) {
  State& st = app.st;
  st.StationCall = record.ColsView(1, 9);
  st.StationKind = record.At(18);
  st.ReportTime = record.ColsView(19, 24);
  // D-60
  // A hemisphere other than S is read as north.
  const float lat = Degrees(record.ColsView(26, 27), record.ColsView(28, 32));
  const char hemisphere = record.At(33);
  st.StationLat = hemisphere == 'S' || hemisphere == 's' ? -lat : lat;
  st.StationLon = Degrees(record.ColsView(35, 37), record.ColsView(38, 42));
  st.CourseText = record.ColsView(45, 47);
  st.SpeedText = record.ColsView(49, 51);
  st.StationCourse = static_cast<float>(FieldValue(st.CourseText));
  st.StationSpeed = static_cast<float>(FieldValue(st.SpeedText));
  const bool has_course_speed =
      st.StationCourse != 0 || st.StationSpeed != 0 || (st.CourseText == "000" && st.SpeedText == "000");
  st.CommentColumn = has_course_speed ? 53 : 45;
  st.StationComment = record.ColsView(st.CommentColumn, 80);
  st.IsWeather = IsWeatherMark(record.ColsView(45, 47)) || IsWeatherMark(record.ColsView(53, 55));
  st.StationMarked = mark;
}

void PlotStation(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  if (st.StationLat == 0 && st.StationLon == 0) return;  // a station without a position yet
  const ScreenPoint p = ToScreen(st, st.StationLat, st.StationLon);
  const double a = (90 - st.StationCourse) / 57.3;
  const double length = st.LeadersOn && st.StationSpeed > 0 ? 9 * std::log(static_cast<double>(st.StationSpeed)) : 0;
  const double end_x = p.x + std::cos(a) * length;
  const double end_y = p.y - std::sin(a) * length * st.MapYScale;
  // The "#" map shows only marked rows, the "J" map marked rows and weather.
  if (!(st.FullDisplay || st.StationMarked != 0 || (st.LastKey == "J" && st.IsWeather))) return;
  scr.Circle(p.x, p.y, 8, StationColour(st));
  scr.Line(p.x, p.y, end_x, end_y, 15);
  st.PlotX = static_cast<float>(p.x);
  st.PlotY = static_cast<float>(p.y);
  st.PlotEndX = static_cast<float>(end_x);
  st.PlotEndY = static_cast<float>(end_y);
  const double row_height = 14 * st.MapYScale;
  if (st.TagsOn && p.y > row_height && p.y < 350 * st.MapYScale && p.x > 8 && p.x < 560) {
    // D-61: cut at column 80, so a tag never wraps and scrolls the page.
    scr.PrintAtClipped(Round(p.y / row_height), Round(p.x / 8 + 3), RTrim(st.StationCall));
  }
}

bool DisplayMayShow(const State& st, int mark) { return st.FullDisplay || mark != 0 || st.LastKey == "J"; }

void PlotStations(App& app) {
  for (int i = LastPosit(app.st); i >= 0; --i) {
    LoadStation(app, i);
    PlotStation(app);
  }
}

ScreenPoint LeaderEnd(App& app, double miles) {
  const Position end = LeaderEndPosition(app.st, miles);
  return ToScreen(app.st, end.lat, end.lon);
}

void DeadReckon(App& app) {
  State& st = app.st;
  for (int i = 0; i <= LastPosit(st); ++i) {
    LoadStation(app, i);
    if (st.IsWeather) continue;
    const double miles = st.StationSpeed * ElapsedHours(st);
    const Position end = LeaderEndPosition(st, miles);
    const ScreenPoint from = ToScreen(st, st.StationLat, st.StationLon);
    const ScreenPoint to = ToScreen(st, end.lat, end.lon);
    app.scr.Line(from.x, from.y, to.x, to.y, 11);
    st.StationLat = static_cast<float>(end.lat);
    st.StationLon = static_cast<float>(end.lon);
    st.DeadReckoned = true;
    PlotStation(app);
    st.DeadReckoned = false;
  }
}

void BearingLines(App& app) {
  State& st = app.st;
  for (int i = 0; i <= LastPosit(st); ++i) {
    LoadStation(app, i);
    if (st.StationCourse == 0 || st.StationSpeed != 0) continue;
    const ScreenPoint from = ToScreen(st, st.StationLat, st.StationLon);
    const ScreenPoint to = LeaderEnd(app, 2.0 * st.ViewRange);
    app.scr.Line(from.x, from.y, to.x, to.y, 11);
  }
}

}  // namespace zolt
