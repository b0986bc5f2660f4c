#include "map/view.h"

#include <cmath>

#include "map/draw.h"
#include "map/hook.h"
#include "map/maplist.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

// A range gives the scale 12000 / range pixels a degree; a range of 0 or
// below, or one so small that the scale overflows, cannot be drawn. The
// view then falls back to the range most map lists start with.
constexpr float kFallbackRange = 64;

bool UsableRange(float range) { return range > 0 && std::isfinite(12000.0f / range); }

// Minutes as exactly five characters, cut and never rounded: "29.11",
// "30   ", "05.25", "00.5 ", "00.05".
std::string MinuteText(float m) {
  const std::string u = NumBare(m) + "    ";
  const std::string hundredths = NumBare(Floor(m * 100.0f) % 10);
  if (m < 0.1f) return "00.0" + hundredths;
  if (m < 1) return Left("00" + u, 5);
  if (m < 10) return Left("0" + u, 5);
  return Left(u, 5);
}

struct Readout {
  std::string lat_deg, lat_min, lat_hemi;
  std::string lon_deg, lon_min, lon_hemi;
};

// Degrees and minutes of a coordinate whose positive side is `positive` and
// negative side `negative`: below zero the minutes count from the degree
// nearer zero and the degrees lose their sign.
void DegreesAndMinutes(float value, char positive, char negative, int* deg, float* min, char* hemi) {
  const int floor_deg = Floor(value);
  if (floor_deg >= 0) {
    *deg = floor_deg;
    *min = (value - static_cast<float>(floor_deg)) * 60.0f;
    *hemi = positive;
  } else {
    *deg = -(floor_deg + 1);
    *min = 60.0f * (static_cast<float>(floor_deg + 1) - value);
    *hemi = negative;
  }
}

Readout MakeReadout(const State& st) {
  Readout r;
  int lat_deg = 0, lon_deg = 0;
  float lat_min = 0, lon_min = 0;
  char lat_hemi = 'N', lon_hemi = 'W';
  DegreesAndMinutes(st.CursorLat, 'N', 'S', &lat_deg, &lat_min, &lat_hemi);
  // D-60
  // West is positive; an east longitude is written with its own letter so
  // that the text keeps its columns.
  DegreesAndMinutes(st.CursorLon, 'W', 'E', &lon_deg, &lon_min, &lon_hemi);
  r.lat_deg = TwoDigits(lat_deg);
  r.lat_min = MinuteText(lat_min);
  r.lat_hemi = std::string(1, lat_hemi);
  r.lon_deg = ThreeDigits(lon_deg);
  r.lon_min = MinuteText(lon_min);
  r.lon_hemi = std::string(1, lon_hemi);
  return r;
}

}  // namespace

void RedrawMap(App& app) {
  State& st = app.st;
  st.CurrentScreen = "MAP";
  st.CosCenterLat = std::cos(st.MapCenterLat / 57.296f);
  const size_t shown = static_cast<size_t>(st.ShownSlot) % st.MapSlots.size();
  if (st.MapSlots[shown].MinRange > st.ViewRange) {
    st.ViewRange *= 2;
  } else if (st.ViewRange > 2048) {
    st.ViewRange = 1024;
  }
  if (!UsableRange(st.ViewRange)) {
    st.ViewRange = kFallbackRange;
    // D-56: a range of 0 or below, or one that gives no scale, becomes 64, instead of a division by zero.
    st.MapNotice = "Range set to 64";
  }
  ChooseMap(app);
  DrawMap(app);
  if (st.LinkType != "TNC") {
    app.scr.PrintAt(1, 24, "POSITS retrieved at " + st.MapCaption);
  }
  st.CursorLon = st.MapCenterLon;
  st.CursorLat = st.MapCenterLat;
  DrawCursor(app);
  PlotStations(app);
  if (st.Hooked) HookAtCursor(app);
  if (st.OwnPositionUnset) {
    ShowQthPrompt(app);
    DrawMapBoxes(app);
  }
}

void CentreOnCursor(App& app) {
  app.st.MapCenterLat = app.st.CursorLat;
  app.st.MapCenterLon = app.st.CursorLon;
  RedrawMap(app);
}

void DrawCursor(App& app) {
  State& st = app.st;
  if (st.CurrentScreen == "LATEST" || st.CurrentScreen == "POSITS") {
    app.scr.Circle(st.ListMarkX, st.ListMarkY, 4, 0);
    st.ListMarkX = st.ListCursorX;
    st.ListMarkY = st.ListCursorY;
    app.scr.Circle(st.ListMarkX, st.ListMarkY, 4, 14);
    return;
  }
  ShowCursorReadout(app);
}

void ShowCursorReadout(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Circle(st.CursorX, st.CursorY, 4, 0);
  const ScreenPoint at = ToScreen(st, st.CursorLat, st.CursorLon);
  st.CursorX = static_cast<float>(at.x);
  st.CursorY = static_cast<float>(at.y);
  scr.Circle(st.CursorX, st.CursorY, 4, 14);

  const Readout r = MakeReadout(st);
  // K-126: the minutes as the readout prints them, blanks and cut digits included.
  st.CursorPosText = "/" + r.lat_deg + r.lat_min + r.lat_hemi + "/" + r.lon_deg + r.lon_min + r.lon_hemi;
  if (!st.FullDisplay) return;
  scr.PrintAt(1, 2, "Rng" + Right("  " + NumText(st.ViewRange), 4) + " Miles  ");
  scr.PrintAt(2, 2, "Lat  " + r.lat_deg + " " + r.lat_min + r.lat_hemi);
  scr.PrintAt(3, 2, "Lon " + r.lon_deg + " " + r.lon_min + r.lon_hemi);
  scr.Box(0, 0, 126, TopOfRow(st, 4), 12);
}

void FreeCursor(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  st.Hooked = false;
  scr.Circle(st.HookX, st.HookY, 20, 0);
  scr.PrintAt(22, 1, "Cursr@");
  scr.Box(0, TopOfRow(st, 22), 128, TopOfRow(st, 23), 10);
  scr.PrintAt(25, 1, Spaces(80));
}

void ShowQthPrompt(App& app) {
  const State& st = app.st;
  Screen& scr = app.scr;
  scr.PrintAt(3, 51, "Move cursor to your  QTH with");
  scr.PrintAt(4, 51, "(shift)arrows, NumLok off and");
  scr.PrintAt(5, 51, "(ctrl) PgDn.  Then press INS.");
  scr.Box(396, TopOfRow(st, 3), 639, TopOfRow(st, 6), 10);
  scr.PrintAt(20, 69, "Boxes show ");
  scr.PrintAt(21, 69, "area  maps ");
  scr.Box(540, TopOfRow(st, 20), 639, TopOfRow(st, 22), 15);
  scr.PrintAt(25, 1, "*****  Hit H for Help...  ");
  scr.Box(0, TopOfRow(st, 25), 200, TopOfRow(st, 26) - 1, 14);
}

void MoveCursorToPixel(App& app, double x, double y) {
  State& st = app.st;
  // ToScreen turned round.
  st.CursorLon = static_cast<float>(st.MapCenterLon - (x - st.MapCenterX) / (st.PixelsPerDegree * st.LonFactor));
  st.CursorLat = static_cast<float>(st.MapCenterLat - (y - st.MapCenterY) / (st.PixelsPerDegree * st.MapYScale));
  DrawCursor(app);
}

}  // namespace zolt
