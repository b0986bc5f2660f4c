#include "files/logs.h"

#include <memory>
#include <string>
#include <vector>

#include "files/textfile.h"
#include "platform/disk.h"
#include "plot/plot.h"
#include "text/text.h"

namespace zolt {
namespace {

// The newest lines a full table keeps, so that the screens still show some
// history after a save.
constexpr int kKeptLines = 10;

constexpr const char* kComplete = "*******  SAVE  Complete  ********     ";

// Writes lines 1 to `count` of a table to `name` when logging is on (or a
// save is forced), then cuts the table back to its newest lines whether or
// not the file could be written.
template <typename Table>
void SaveAndCut(App& app, const std::string& prefix, const std::string& extension, const std::string& banner,
                Table& table, int& count) {
  State& st = app.st;
  st.BackupName = prefix + FileStamp(app) + extension;
  app.scr.Locate(24, 1);
  if (count < 1) return;
  if (st.LogOn || st.LogNow) {
    // D-51
    // The last save's "Complete" goes first: it must not stand beside the
    // notice of a save that fails.
    if (StartsWith(app.scr.RowText(25), kComplete)) {
      const Screen::TextPlace place = app.scr.Place();
      app.scr.PrintAt(25, 1, Spaces(Length(kComplete)));
      app.scr.Restore(place);
    }
    app.scr.Print(banner + st.BackupName + " +++++++++++++");
    st.LogNow = false;
    // Saved in the background where the platform can: the notice comes
    // with the save's result.
    // D-41: "Complete" only once the file is written; D-47: in the background where the platform can.
    // The file's text is made where the save is
    // made, from a copy of the lines: a log saved again within its minute
    // is written once, its last time, and its earlier texts are never made.
    using Line = typename Table::value_type;
    auto lines = std::make_shared<const std::vector<Line>>(table.begin() + 1, table.begin() + count + 1);
    SaveMadeText(
        app, st.BackupName,
        [lines] {
          std::string text;
          text.reserve(lines->size() * (sizeof(Line) + 2));
          for (const Line& line : *lines) Files::AppendLine(&text, RTrimView(line));
          return text;
        },
        [&app] { app.scr.PrintAt(25, 1, kComplete); });
  }
  if (count > kKeptLines) {
    for (int k = 1; k <= kKeptLines; ++k) table[k] = table[count - kKeptLines + k];
    count = kKeptLines;
  }
  app.pf.Bell();
}

// Six characters of the clock's texts, digits only.
std::string Digits(const std::string& text) {
  std::string digits = text;
  for (char& c : digits)
    if (c < '0' || c > '9') c = '0';
  return digits;
}

}  // namespace

// D-49: dated names come from the local clock alone, never from a sentence heard.
std::string FileStamp(App& app) {
  const std::string date = app.pf.DateText();  // "MM-DD-YYYY"
  const std::string time = app.pf.TimeText();  // "HH:MM:SS"
  return Digits(Pad(Mid(date, 4, 2), 2) + Pad(Mid(time, 1, 2), 2) + Pad(Mid(time, 4, 2), 2));
}

void LogTrack(App& app) {
  State& st = app.st;
  // D-74
  // A navigation fix waiting to be logged stays waiting while other
  // stations' records are logged: each fix reaches the track once.
  if (st.CurrentPosit == st.PendingFixIndex) st.PendingFixIndex = 0;
  if (st.CurrentPosit >= 0 && st.CurrentPosit <= st.PositCount) {
    if (st.TrackCount >= TrackMax) SaveTrackHistory(app);  // a full table is always cut back first
    ++st.TrackCount;
    st.TrackHistory[st.TrackCount] = st.PositList[st.CurrentPosit];
    if (st.TrackCount >= TrackMax) SaveTrackHistory(app);
    // Parsed for plotting only when the display may show it.
    if (st.CurrentScreen == "MAP" && DisplayMayShow(st, st.PositMarks[static_cast<size_t>(st.CurrentPosit)])) {
      LoadStation(app, st.CurrentPosit);
      PlotStation(app);
    }
  }
}

void SaveBeaconLog(App& app) {
  State& st = app.st;
  SaveAndCut(app, "BL", ".LOG", "+++++++++  SAVING BEACON LOG in file name: ", st.AllList, st.AllCount);
}

void SaveTrackHistory(App& app) {
  State& st = app.st;
  SaveAndCut(app, "TK", ".HST", "+++++++++++  SAVING TRACK HISTORY in file name: ", st.TrackHistory, st.TrackCount);
}

}  // namespace zolt
