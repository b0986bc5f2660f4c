#include "map/draw.h"

#include <algorithm>

#include "core/errors.h"
#include "core/time_stamps.h"
#include "map/view.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

const MapSlot& SlotAt(const State& st, int slot) {
  return st.MapSlots[static_cast<size_t>(std::clamp(slot, 0, MapSlotCount - 1))];
}

// Roads are drawn in red and light red, water in light cyan, lines (borders,
// railways) in brown; everything else always shows.
bool LayerShown(const State& st, int colour) {
  if (colour == 12 || colour == 4) return st.RoadsOn;
  if (colour == 11) return st.WaterOn;
  if (colour == 6) return st.LinesOn;
  return true;
}

// Each record is placed with one multiply and one add a coordinate; its Y
// already carries the display's vertical scale.
void DrawPolylines(App& app, const MapSlot& slot) {
  State& st = app.st;
  if (slot.UnitsPerDegree == 0) return;  // no scale: the lines cannot be placed
  const double ky = st.PixelsPerDegree / static_cast<double>(slot.UnitsPerDegree);
  const double kx = ky * st.LonFactor;
  const double x0 = st.MapCenterX - st.LonFactor * (st.PixelsPerDegree * (slot.RefLon - st.MapCenterLon));
  const double y0 = st.MapCenterY - st.MapYScale * (st.PixelsPerDegree * (slot.RefLat - st.MapCenterLat));
  // A body that begins with a point starts its line at the reference
  // point, record 0. After a pen record the next point starts a new line.
  double px = x0, py = y0;
  bool pen_down = true;
  const int last = std::min(slot.RecordCount, MapRecordMax);
  for (int k = 1; k <= last; ++k) {
    const MapPoint& p = slot.MapPoints[static_cast<size_t>(k)];
    if (p.X == 0) {
      st.PenColour = p.Y;
      pen_down = false;
      continue;
    }
    const double qx = p.X * kx + x0;
    const double qy = p.Y * ky + y0;
    if (pen_down && LayerShown(st, st.PenColour)) app.scr.Line(px, py, qx, qy, st.PenColour);
    px = qx;
    py = qy;
    pen_down = true;
  }
}

}  // namespace

void DrawMap(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.ShownSlot = std::clamp(st.DrawSlot, 0, MapSlotCount - 1);
  st.PixelsPerDegree = 12000 / st.ViewRange;
  st.LonFactor = 1.2f * st.CosCenterLat;
  st.LatPixelsPerDegree = st.PixelsPerDegree * st.MapYScale;
  MapSlot& slot = st.MapSlots[static_cast<size_t>(st.ShownSlot)];

  if (st.FullDisplay) {
    scr.PrintAt(1, 1, " ReDrawing ");
    scr.NewLine();
    // D-61
    scr.PrintAtClipped(2, 1, " " + st.MapList[static_cast<size_t>(std::clamp(st.ChosenMap, 0, MapListMax))].MapName);
  }
  DrawCityTags(app);
  UpdateTimeStamps(app);
  DrawPolylines(app, slot);
  slot.UseCount += 1;

  scr.Locate(25, 1);
  const std::string range = NumItem(st.ViewRange);
  scr.Print("|" + range + "miles");
  scr.PrintAt(25, 25, "|");
  scr.Box(0, 348 * st.TextYScale, 200, 349 * st.TextYScale, 14);

  if (st.FullDisplay && !st.MapNotice.empty()) {
    ShowNotice(app, st.MapNotice);
    st.MapNotice.clear();
  }
}

void DrawCityTags(App& app) {
  const State& st = app.st;
  Screen& scr = app.scr;
  if (!st.CitiesOn) {
    scr.PrintAt(24, 1, "[CtysON off]");
    return;
  }
  const MapSlot& slot = SlotAt(st, st.ShownSlot);
  const double row_height = 14 * st.MapYScale;
  const int count = std::min(slot.TagCount, MapTagMax);
  for (int t = 1; t <= count; ++t) {
    const MapTag& tag = slot.MapTags[static_cast<size_t>(t)];
    if (st.ViewRange > tag.TagMaxRange) continue;
    const ScreenPoint p = ToScreen(st, tag.TagLat, tag.TagLon);
    // D-59: printed without trailing blanks, so the cells right of the place keep what they show.
    const std::string name = RTrim(tag.TagText);
    const int n = Length(name);
    if (p.y > row_height && p.y < 350 * st.MapYScale && p.x < 632 && p.x > 8 * n + 8) {
      // The name ends just left of the place.
      // D-61
      scr.PrintAtClipped(Round(p.y / row_height), Round(p.x / 8 - n), name);
    }
  }
}

void DrawMapBoxes(App& app) {
  const State& st = app.st;
  Screen& scr = app.scr;
  const double mys = st.MapYScale;
  for (int i = 1; i <= std::min(st.MapCount, MapListMax); ++i) {
    const MapListEntry& entry = st.MapList[static_cast<size_t>(i)];
    const ScreenPoint c = ToScreen(st, entry.MapLat, entry.MapLon);
    const double h = static_cast<double>(entry.MapHalfSize) * st.PixelsPerDegree * mys / 60;
    const double w = h / (mys * 400) * 640 * st.CosCenterLat;
    scr.Box(c.x - w, c.y - h, c.x + w, c.y + h, 15);
    const int len = Length(entry.MapName);
    const double right = c.x + w;
    const double bottom = c.y + h;
    if (bottom > 14 * mys && bottom < 350 * mys && right > 8 * len + 8 && right < 632) {
      // The name sits inside the box's lower right corner.
      const int row = Round(bottom / (mys * 14)), col = Round(right / 8 - len);
      scr.Locate(row, col);
      // D-61
      if (entry.MapHalfSize > st.ViewRange / 4) scr.PrintAtClipped(row, col, entry.MapName);
    }
  }
}

void DrawRangeRings(App& app) {
  const double cy = 200 * app.st.MapYScale;
  app.scr.Circle(320, cy, 274, 7);
  app.scr.Circle(320, cy, 137, 7);
}

void DrawGrid(App& app) {
  const State& st = app.st;
  Screen& scr = app.scr;
  const double bottom = 400 * st.MapYScale;
  for (int k = 0; k <= 11; ++k) {
    const double dx = k * 50 * st.LonFactor;
    scr.Line(320 + dx, 0, 320 + dx, bottom, 1);
    scr.Line(320 - dx, 0, 320 - dx, bottom, 1);
  }
  for (int k = 0; k <= 5; ++k) {
    const double dy = k * 49 * st.MapYScale;
    scr.Line(0, st.MapCenterY + dy, 640, st.MapCenterY + dy, 1);
    scr.Line(0, st.MapCenterY - dy, 640, st.MapCenterY - dy, 1);
  }
  const float range = st.ViewRange;
  const int minutes = Floor(range * 60 / 256 + 0.5);
  const int degrees = Floor(minutes / 60.0);
  const int yards = Floor(static_cast<double>(range) * 120000 / 240);
  scr.Locate(22, 1);
  if (range < 4) {
    scr.Print("Grid every" + NumItem(yards) + "yards");
  } else if (range / 2 < 128) {
    scr.Print("Grid every" + NumItem(minutes) + "minutes");
  } else if (range / 2 == 128) {
    scr.Print("Grid in degrees");
  } else {
    scr.Print("Grid every" + NumItem(degrees) + "degrees");
  }
}

}  // namespace zolt
