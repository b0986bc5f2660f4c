#include "map/maplist.h"

#include <cmath>

#include "files/textfile.h"
#include "map/view.h"

namespace zolt {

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
    app.scr.Locate(12, 25);
    app.scr.Print("Too many MAPS in MAPLIST.map file");
  }
}

void ChooseMap(App&) {}
void LoadMapFile(App&, int) {}

}  // namespace zolt
