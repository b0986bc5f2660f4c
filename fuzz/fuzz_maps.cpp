// Any map list and map file is read by the item rules or stopped at its
// limits, and whatever was read is drawn without a fault: the input is a
// mode byte, the map list, a zero byte, and a map file. The map file is both
// loaded directly and reachable through the list as "F.map".
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app.h"
#include "core/state.h"
#include "folder_harness.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/view.h"
#include "plot/plot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FolderHarness harness("fuzz-maps");
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = input.find('\0');
  harness.Write("MAPLIST.map", input.substr(0, split));
  harness.Write("F.map", split == std::string::npos ? std::string() : input.substr(split + 1));

  const bool cga = (mode & 1) != 0;
  harness.pf.EnterMode(cga ? zolt::VideoMode::Cga16 : zolt::VideoMode::Ega);
  zolt::App app(harness.pf);
  zolt::State& st = app.st;
  zolt::InitState(st, cga ? "CGA" : "EGA", false);
  st.CitiesOn = (mode & 2) == 0;
  st.RoadsOn = (mode & 4) == 0;
  st.FullDisplay = (mode & 8) == 0;

  zolt::LoadMapList(app);
  st.PositList[1] = "FUZZ      151430 @151430/4530.00S/01000.00E/045/099/wx:";
  st.PositCount = 1;
  st.MapList[0].MapName = "F.map";  // entry 0 is never listed
  zolt::LoadMapFile(app, 0);
  zolt::DrawMap(app);
  zolt::RedrawMap(app);
  zolt::DrawMapBoxes(app);
  zolt::DrawGrid(app);
  zolt::DrawRangeRings(app);
  zolt::DeadReckon(app);
  zolt::BearingLines(app);
  return 0;
}
