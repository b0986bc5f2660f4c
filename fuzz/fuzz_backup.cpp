// Any backup file is read whole or not at all, and one that is read gives
// the same file again when saved: the input is a backup file, a zero byte
// and a track file whose lines are drawn one after another as the replay
// draws them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/app.h"
#include "core/state.h"
#include "files/backup.h"
#include "folder_harness.h"
#include "map/view.h"
#include "plot/plot.h"
#include "text/items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FolderHarness harness("fuzz-backup");
  harness.pf.EnterMode(zolt::VideoMode::Ega);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  harness.Write("F.BK", input.substr(0, split));

  zolt::App app(harness.pf);
  zolt::State& st = app.st;
  zolt::InitState(st, "EGA", false);
  zolt::LoadBackup(app, "F.BK");
  if (st.LastError == 0) {
    // What was read saves as a file that reads back the same.
    const std::string saved = zolt::BackupText(st);
    harness.Write("G.BK", saved);
    zolt::LoadBackup(app, "G.BK");
    if (st.LastError != 0 || zolt::BackupText(st) != saved) std::abort();
  }

  if (split != std::string::npos) {
    zolt::RedrawMap(app);
    zolt::ItemReader track(input.substr(split + 1));
    std::string line;
    while (track.ReadLine(&line)) {
      zolt::LoadStationRecord(app, zolt::Record80(line), -1);
      zolt::PlotStation(app);
    }
  }
  return 0;
}
