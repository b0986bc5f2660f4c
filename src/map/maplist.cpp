#include "map/maplist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "files/textfile.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

// Map coordinates are held as 16-bit integers; a value beyond that range is
// held at its end, which keeps it as far off the map as it was meant to be.
// D-57: coordinates beyond the 16-bit range are held at its ends.
int16_t MapCoordinate(double value) {
  return static_cast<int16_t>(std::clamp(Round(value), static_cast<int>(std::numeric_limits<int16_t>::min()),
                                         static_cast<int>(std::numeric_limits<int16_t>::max())));
}

MapListEntry& Entry(State& st, int i) { return st.MapList[static_cast<size_t>(std::clamp(i, 0, MapListMax))]; }

// Header lines 1 to 7 are a number and a comment item each.
bool HeaderValue(InputFile& in, float* value) {
  std::string comment;
  float v = *value;
  if (!in.Number(&v)) return false;
  *value = v;
  in.Text(&comment);
  return true;
}

void LoadTags(InputFile& in, State& st, MapSlot& slot) {
  int t = 0;
  while (!in.AtEnd()) {
    if (t >= MapTagMax) {
      // D-57
      st.MapNotice = "Map over 80 tags";
      break;
    }
    // D-58
    // A tag is four items; one cut short by the end of the file (or the
    // blank lines there) is no tag.
    MapTag tag;
    std::string text;
    const bool whole =
        in.Text(&text) && in.Number(&tag.TagLat) && in.Number(&tag.TagLon) && in.Number(&tag.TagMaxRange);
    if (!whole) break;
    tag.TagText = Pad(text, 12);
    slot.MapTags[static_cast<size_t>(++t)] = tag;
  }
  slot.TagCount = t;
}

}  // namespace

void LoadMapList(App& app) {
  State& st = app.st;
  std::optional<InputFile> in = InputFile::Open(app, st.MapListFile, FileKind::Map);
  if (!in) return;
  std::string rest;
  float range = 0;
  if (in->Number(&st.MapCenterLat)) in->RestOfLine(&rest);
  if (in->Number(&st.MapCenterLon)) in->RestOfLine(&rest);
  if (in->Number(&range)) in->RestOfLine(&rest);
  if (in->Number(&st.GpsHourOffset)) in->RestOfLine(&rest);
  // No power of two lies at or below a range of 0; the redraw then falls
  // back to a usable range and says so.
  st.ViewRange = range > 0 ? static_cast<float>(std::exp2(std::floor(std::log2(range)))) : 0;
  st.CursorLat = st.MapCenterLat;
  st.CursorLon = st.MapCenterLon;
  int i = 1;
  while (i <= MapListMax && !in->AtEnd()) {
    MapListEntry& entry = st.MapList[static_cast<size_t>(i)];
    in->Text(&entry.MapName);
    in->Number(&entry.MapLat);
    in->Number(&entry.MapLon);
    in->Number(&entry.MapHalfSize);
    st.MapCount = i;
    ++i;
  }
  if (i >= 39) {
    app.scr.PrintAt(12, 25, "Too many MAPS in MAPLIST.map file");
  }
}

void ChooseMap(App& app) {
  State& st = app.st;
  st.ChosenMap = 1;
  const float cos_lat = std::cos(st.MapCenterLat / 57.296f);
  for (int i = 1; i <= std::min(st.MapCount, MapListMax); ++i) {
    const MapListEntry& entry = Entry(st, i);
    // The view's square must lie strictly inside the map's; the last such
    // map listed wins, so detailed maps follow the wider ones around them.
    const float east_west = std::fabs(st.MapCenterLon - entry.MapLon) * 60 * cos_lat + st.ViewRange;
    const float north_south = std::fabs(st.MapCenterLat - entry.MapLat) * 60 + st.ViewRange;
    if (east_west < entry.MapHalfSize && north_south < entry.MapHalfSize) st.ChosenMap = i;
  }
  const std::string& name = Entry(st, st.ChosenMap).MapName;
  st.DrawSlot = -1;
  for (int k = 0; k < MapSlotCount; ++k)
    if (st.MapSlots[static_cast<size_t>(k)].SlotName == name) st.DrawSlot = k;
  if (st.DrawSlot == -1) LoadMapFile(app, st.ChosenMap);
}

void LoadMapFile(App& app, int entry) {
  State& st = app.st;
  Screen& scr = app.scr;
  if (st.NextSlot > MapSlotCount - 1) {
    int least = 0;
    for (int k = 1; k < MapSlotCount; ++k)
      if (st.MapSlots[static_cast<size_t>(k)].UseCount < st.MapSlots[static_cast<size_t>(least)].UseCount) least = k;
    st.NextSlot = least;
    for (MapSlot& slot : st.MapSlots) slot.UseCount = 1;
  }
  const std::string name = Entry(st, entry).MapName;
  scr.PrintAt(25, 1, "    ******  LOADING ANOTHER DETAIL MAP (" + name + ") FOR THIS AREA  *******    ");
  scr.Box(0, 24 * st.CharHeight, 630, 25 * st.CharHeight - 1, 11);

  std::optional<InputFile> in = InputFile::Open(app, name, FileKind::Map);
  if (!in) {
    st.DrawSlot = 0;
    return;
  }
  const int s = std::clamp(st.NextSlot, 0, MapSlotCount - 1);
  MapSlot& slot = st.MapSlots[static_cast<size_t>(s)];
  float ignored = 0;
  HeaderValue(*in, &slot.RefLat);
  HeaderValue(*in, &slot.RefLon);
  HeaderValue(*in, &slot.UnitsPerDegree);
  HeaderValue(*in, &ignored);
  HeaderValue(*in, &ignored);
  HeaderValue(*in, &ignored);
  HeaderValue(*in, &slot.MinRange);
  std::string title;
  in->Line(&title);

  slot.TagCount = 0;
  int k = 0;
  while (!in->AtEnd()) {
    if (k >= MapRecordMax) {
      // D-57
      st.MapNotice = "Map over 1000 records";
      break;
    }
    // D-58
    // A read past the end (blank lines at the end of the file) is no record.
    double x = 0, v = 0;
    if (!in->Number(&x)) break;
    in->Number(&v);
    MapPoint& point = slot.MapPoints[static_cast<size_t>(++k)];
    point.X = MapCoordinate(x);
    point.Y = MapCoordinate(v * st.MapYScale);
    if (point.X == 0 && !in->AtEnd()) {
      double colour = 0;
      std::string label;
      if (in->Number(&colour)) point.Y = MapCoordinate(colour);
      in->RestOfLine(&label);
      if (v == -1) {
        LoadTags(*in, st, slot);
        break;
      }
    }
  }
  slot.RecordCount = k;
  // D-57
  if (slot.UnitsPerDegree == 0 && k > 0) st.MapNotice = "Map units/degree 0";
  slot.SlotName = name;
  st.DrawSlot = s;
  st.NextSlot = s + 1;
}

}  // namespace zolt
