#include "stations/navigation.h"

#include <cmath>

#include "core/records.h"
#include "core/time_stamps.h"
#include "files/logs.h"
#include "stations/gps_fix.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kRecordWidth = Record80::kWidth;

// D-73
// A field of a sentence at its fixed columns. A sentence shorter than its
// columns gives blanks there, so that the record keeps its own columns.
std::string Field(const std::string& text, int column, int width) { return Pad(MidView(text, column, width), width); }
std::string TextField(const State& st, int n, int width) { return Field(st.WorkText, st.HeaderEnd + n, width); }

// D-73: the GPS hour offset is applied modulo 24.
// The GPS hour moved to local time, within 0-23.
int LocalHour(double gps_hour, double offset) {
  double h = std::fmod(gps_hour + offset, 24.0);
  if (!std::isfinite(h)) return 0;
  if (h < 0) h += 24;
  return Floor(h);
}

// What GGA and GLL fixes share. The latitude is 7 characters from
// `lat_start` and the hemisphere letter 8 places after it; the longitude 8
// characters and its letter 9 places after. `report_time` is the record's
// report time: a GGA's own time, or `NowStamp`.
void CommonFixStep(App& app, int lat_start, int lon_start, std::string comment, const std::string& report_time) {
  State& st = app.st;
  if (st.PendingFixIndex != 0) {
    // The previous fix goes into the track before it is written over.
    st.CurrentPosit = st.PendingFixIndex;
    LogTrack(app);
  }
  FindPosit(app);
  if (st.CurrentPosit == -1) AddPosit(app);
  if (TextField(st, 2, 2) == "LC") {
    comment = "/Last LORAN fix";
    st.StatusTag = "LOR:";
  }
  st.PositList[st.CurrentPosit].Join({st.CallField, st.NowStampSp, "@", report_time, "/", TextField(st, lat_start, 7),
                                      TextField(st, lat_start + 8, 1), "/", TextField(st, lon_start, 8),
                                      TextField(st, lon_start + 9, 1), comment});
  UpdateTimeStamps(app);
  st.PendingFixIndex = st.CurrentPosit;
  st.PendingFixTime = static_cast<float>(app.pf.Clock());
}

// Columns of a SATNAV line, blanks where the line is shorter.
std::string LineField(const std::string& line, int a, int b) { return Field(line, a, b - a + 1); }

}  // namespace

void GgaHandler(App& app) {
  State& st = app.st;
  const int hour = LocalHour(Val(TextField(st, 8, 2)), st.GpsHourOffset);
  // The GPS time becomes the report time of this record, and of this record
  // only: `NowStamp` stays the local clock's, since it also stamps the lines
  // the fix logs and what the sentence says must never reach a file name.
  const std::string gps_time = st.DayText + TwoDigits(hour) + TextField(st, 10, 2);
  st.StatusTag = "GPS: ";
  CommonFixStep(app, 15, 25, TextField(st, 36, 1) == "1" ? "/GPS FIX" : "/Last gps fix", gps_time);
}

void GllHandler(App& app) { CommonFixStep(app, 8, 18, "/Last NMEA fix", app.st.NowStamp); }

void VtgHandler(App& app) {
  State& st = app.st;
  st.StatusTag = "VTG: ";
  FindPosit(app);
  if (st.CurrentPosit == -1) return;  // course and speed alone make no station
  Record80& record = st.PositList[st.CurrentPosit];
  const Record80 fix = record;
  record.Join({fix.ColsView(1, 43), "/", TextField(st, 8, 3), "/", TextField(st, 26, 3), "/SAT fix"});
  LogTrack(app);
}

void SatnavHandler(App& app, const std::string& received) {
  State& st = app.st;
  std::string line = received;
  while (StartsWith(line, "\n")) line = From(line, 2);
  // D-73
  // Until the receiver has given a latitude and a longitude, the own record
  // keeps its own, so that a SPEED line never leaves its columns empty.
  if (st.SatnavLatText.empty()) st.SatnavLatText = st.PositList[0].Cols(25, 33);
  if (st.SatnavLonText.empty()) st.SatnavLonText = st.PositList[0].Cols(34, 43);

  if (LineField(line, 5, 7) == "LAT") {
    st.SatnavLatText = "/" + LineField(line, 12, 13) + LineField(line, 15, 19) + "N";
  }
  if (LineField(line, 5, 7) == "LON") {
    std::string hundreds = LineField(line, 11, 11);
    if (hundreds == " ") hundreds = "0";
    st.SatnavLonText = "/" + hundreds + LineField(line, 12, 13) + LineField(line, 15, 19) + "W";
  }
  if (LineField(line, 3, 7) == "SPEED") {
    std::string speed = LineField(line, 8, 12);
    const std::string course = LineField(line, 16, 18) == "HDG" ? LineField(line, 20, 22) : "000";
    if (Val(speed) > -2) speed = Left(speed, 3);
    // K-66: a negative speed keeps its last three characters ("-12.3" is "2.3").
    if (Val(speed) < 0) speed = Right(speed, 3);
    Record80& own = st.PositList[0];
    own = own.Cols(1, 10) + st.NowStampSp + "+" + st.NowStamp + st.SatnavLatText + st.SatnavLonText;
    own = own.Cols(1, 43) + "/" + course + "/" + speed + "/SATNAV Fix";
    app.scr.PrintAt(25, 1, "SATNAV POSIT: " + own.Trimmed());
    st.SatnavSeen = true;
  }
}

void SatnavWatchdog(App& app) {
  State& st = app.st;
  if (GpsOn(app)) {
    // A GPS has no keypad entry that restarts it.
    if (!st.SatnavSeen) app.scr.PrintAt(12, 32, "NO GPS DATA!");
  } else if (st.SatnavPort && !st.SatnavSeen) {
    app.scr.PrintAt(12, 32, "NO SATNAV DATA!");
    app.scr.PrintAt(13, 27, "Enter 71 then 2 on SATNAV");
  }
  st.SatnavSeen = false;
}

}  // namespace zolt
