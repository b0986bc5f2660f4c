#include "map/replay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "files/textfile.h"
#include "map/view.h"
#include "platform/prompt.h"
#include "plot/plot.h"
#include "text/text.h"

namespace zolt {
namespace {

// One counting step of the replay's pace.
// D-45: the pace counts steps of 1 ms in the wait service.
constexpr double kStepSeconds = 0.001;
// The pace set when a file replay begins, and by the s and f keys.
constexpr int kFilePace = 1000;
constexpr int kSlowPace = 4000;
constexpr int kFastPace = 1;
// Where the track file is asked for.
constexpr int kFileQuestionRow = 21;

void ReplayFrame(App& app) { app.scr.Box(0, 0, 638, 23 * app.st.CharHeight, 11); }

// The file question with its explanation and the list of track files.
std::string AskForTrackFile(App& app) {
  Screen& scr = app.scr;
  for (const char* line : {
           "",
           " Track history files are automatically saved when ever a system save (ctrl-S)",
           " is performed, or periodically whenever 100 position reports have been logged.",
           " Track history files are named TKddhhmm.HST where ddhhmm is the day, hour and",
           " minute that the file was saved. If several files result from one event, they",
           " can be concatenated together using any editor and renamed for easy recall.",
           "",
           " The following TRACK HISTORY files are in this directory:",
           "",
       }) {
    scr.Print(line);
    scr.NewLine();
  }
  // The names end above the questions of rows 21 to 23.
  if (PrintFileNames(app, "*.hst", kFileQuestionRow - 1, FileKind::Sample) == 0) app.st.LastError = 0;
  ReplayFrame(app);
  scr.Locate(kFileQuestionRow, 2);
  return AskQuestion(app.pf, "Enter Filename desired");
}

// Shows one record: the previous symbol erased, the station drawn marked
// and a small circle left behind as its trail.
void ShowRecord(App& app, const std::string& record) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.PrintAt(25, 1, Pad(record, 79));
  LoadStationRecord(app, Record80(record), -1);
  scr.Circle(st.PlotX, st.PlotY, 8, 0);
  scr.Line(st.PlotX, st.PlotY, st.PlotEndX, st.PlotEndY, 0);
  PlotStation(app);
  // D-46
  if (st.StationLat == 0 && st.StationLon == 0) return;  // no position to leave a trail at
  const ScreenPoint p = ToScreen(st, st.StationLat, st.StationLon);
  scr.Circle(p.x, p.y, 3, 11);
}

}  // namespace

void TrackReplay(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.MessagesShown = false;
  st.CurrentScreen = "MAP";
  scr.PrintAt(1, 1, " SET UP THE MAP DISPLAY TO THE DESIRED LOCATION AND SCALE FIRST...");
  ReplayFrame(app);
  scr.Locate(3, 2);
  const bool from_file =
      Upper(AskQuestion(app.pf, "REPLAY from online Memory (RETURN), or from track history file (F)")) == "F";
  std::string file_name;
  if (from_file) file_name = AskForTrackFile(app);
  scr.Locate(22, 2);
  const std::string unit_filter = Upper(AskQuestion(app.pf, "Enter one unit callsign, or RETURN to see all"));
  scr.Locate(23, 2);
  const bool auto_centre = Upper(AskQuestion(app.pf, "Fixed map center (RETURN) or Auto centering (A)")) == "A";
  RedrawMap(app);

  std::optional<InputFile> file;
  if (from_file) {
    file = InputFile::Open(app, NameOnDisk(app, file_name, FileKind::Sample), FileKind::Sample);
    st.ReplayDelay = kFilePace;
    if (!file) {
      st.LastError = 0;  // the handler has shown its notice
      return;
    }
    std::string title;
    file->Line(&title);
    scr.PrintAt(1, 24, "TRACK of " + Left(title, 46));
  }

  scr.PrintAt(5, 1, "(S)low,(F)ast,(W)arp,(Q)uit or spc ");
  int warp = 0;
  int index = 1;
  const int track_count = std::clamp(st.TrackCount, 0, TrackMax);
  // D-46: a file of only its title line replays nothing.
  bool exhausted = from_file ? file->AtEnd() : index > track_count;
  while (!exhausted) {
    std::string record;
    if (from_file) {
      file->Line(&record);
      exhausted = file->AtEnd();
    } else {
      record = st.TrackHistory[index].Trimmed();
      exhausted = ++index > track_count;
    }
    if (StartsWith(record, unit_filter) && warp != 1) {
      ShowRecord(app, record);
      const std::string key = app.pf.ReadKey();
      if (auto_centre && (std::fabs(st.StationLon - st.MapCenterLon) > st.ViewRange / 38 ||
                          std::fabs(st.StationLat - st.MapCenterLat) > st.ViewRange / 55)) {
        st.MapCenterLon = st.StationLon;
        st.MapCenterLat = st.StationLat;
        RedrawMap(app);
      }
      // K-36: only the lower-case keys act, as on DOS.
      if (key == "s") st.ReplayDelay = kSlowPace;
      if (key == "f") st.ReplayDelay = kFastPace;
      if (key == "q") return;
      if (key == "w") warp = 1;
      if (key == " ") {
        scr.PrintAt(4, 1, "Any key to cont..");
        WaitForKey(app.pf);
        warp = 0;
      }
      // Only a key ends the pause early: received bytes wait at the port.
      if (st.ReplayDelay > 0) app.pf.Wait(st.ReplayDelay * kStepSeconds, kWakeOnKey);
    }
    // K-36: every record read counts, those the unit filter rejects too.
    warp = -warp;
  }
}

}  // namespace zolt
