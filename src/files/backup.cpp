#include "files/backup.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/errors.h"
#include "files/logs.h"
#include "files/textfile.h"
#include "platform/disk.h"
#include "platform/prompt.h"
#include "screens/help.h"
#include "screens/list_pages.h"
#include "text/items.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr const char* kExitBackup = "BACKUP.BK";
// The first line's counts stand in print zones of 14 columns.
constexpr int kZone = 14;
// A disk that keeps failing is given up after a few tries.
constexpr int kDeviceRetries = 3;

// Everything a backup holds, read whole before any list is touched.
struct Picture {
  int latest_count = 0;
  int posit_count = 0;
  int all_count = 0;
  int hour_column = 0;
  float center_lat = 0;
  float center_lon = 0;
  float view_range = 0;
  std::vector<std::string> latest, posits, all;
  // counts[t - 1][i] for hour column t and entry i (0 the hour number).
  std::vector<std::vector<int16_t>> counts;
};

// A count of the first line: a whole number the table has room for.
bool ReadCount(ItemReader& in, int limit, int* out) {
  double value = 0;
  if (!in.ReadNumber(&value) || value < 0 || value > limit || value != static_cast<double>(Round(value))) return false;
  *out = Round(value);
  return true;
}

bool ReadFloat(ItemReader& in, float* out) {
  double value = 0;
  if (!in.ReadNumber(&value)) return false;
  *out = static_cast<float>(value);
  return true;
}

bool ReadLines(ItemReader& in, int count, std::vector<std::string>* out) {
  for (int k = 0; k < count; ++k) {
    std::string line;
    if (!in.ReadLine(&line)) return false;
    out->push_back(std::move(line));
  }
  return true;
}

// False when the file ends early or its counts do not fit the tables.
bool ReadPicture(std::string content, Picture* p) {
  ItemReader in(std::move(content));
  if (!ReadCount(in, LatestMax, &p->latest_count) || !ReadCount(in, PositMax, &p->posit_count) ||
      !ReadCount(in, AllMax, &p->all_count) || !ReadCount(in, HourSlots, &p->hour_column)) {
    return false;
  }
  if (!ReadFloat(in, &p->center_lat) || !ReadFloat(in, &p->center_lon) || !ReadFloat(in, &p->view_range)) return false;
  if (!ReadLines(in, p->latest_count, &p->latest) || !ReadLines(in, p->posit_count, &p->posits) ||
      !ReadLines(in, p->all_count, &p->all)) {
    return false;
  }
  for (int t = 1; t <= p->hour_column; ++t) {
    std::vector<int16_t>& column = p->counts.emplace_back();
    for (int i = 0; i <= p->latest_count; ++i) {
      double value = 0;
      if (!in.ReadNumber(&value)) return false;
      // D-42: hour counts beyond the 16-bit range are held at its limits.
      column.push_back(static_cast<int16_t>(std::clamp(Round(value), -32768, 32767)));
    }
  }
  return true;
}

// K-33: rows beyond the counts keep what they held, and own objects come back as reported ones.
// The lists take the picture; entries beyond its counts keep what they held.
void TakePicture(State& st, const Picture& p) {
  st.LatestCount = p.latest_count;
  st.PositCount = p.posit_count;
  st.PendingFixIndex = 0;  // the fix belonged to a record the picture replaces
  st.AllCount = p.all_count;
  st.HourColumn = p.hour_column;
  st.MapCenterLat = p.center_lat;
  st.MapCenterLon = p.center_lon;
  st.ViewRange = p.view_range;
  for (int i = 1; i <= p.latest_count; ++i) st.LatestList[i] = p.latest[i - 1];
  for (int i = 1; i <= p.posit_count; ++i) {
    Record80& record = st.PositList[i];
    record = p.posits[i - 1];
    // Own objects come back as objects others reported: they are not sent
    // again until the operator marks them.
    if (record.At(18) == '+') record.SetCols(18, "*");
  }
  for (int i = 1; i <= p.all_count; ++i) st.AllList[i] = p.all[i - 1];
  for (int t = 1; t <= p.hour_column; ++t) {
    for (int i = 0; i <= p.latest_count; ++i) st.HeardCounts[t][i] = p.counts[t - 1][i];
  }
}

bool WriteBackupFile(App& app, const std::string& name, const std::string& content) {
  app.st.OpenFileName = name;
  for (int attempt = 0;; ++attempt) {
    const int error = app.pf.files().WriteBytes(name, content);
    if (error == 0) return true;
    // D-37
    if (ErrorHandler(app, error) != ErrorAction::Repeat || attempt + 1 >= kDeviceRetries) return false;
    app.pf.Wait(1, kWakeOnTime);
  }
}

}  // namespace

std::string BackupText(const State& st) {
  const int latest = std::clamp(st.LatestCount, 0, LatestMax);
  const int posits = std::clamp(st.PositCount, 0, PositMax);
  const int all = std::clamp(st.AllCount, 0, AllMax);
  const int hours = std::clamp(st.HourColumn, 0, HourSlots);
  std::string text =
      Pad(NumItem(latest), kZone) + Pad(NumItem(posits), kZone) + Pad(NumItem(all), kZone) + NumItem(hours) + "\r\n";
  text += NumItem(st.MapCenterLat) + NumItem(st.MapCenterLon) + NumItem(st.ViewRange) + "\r\n";
  for (int i = 1; i <= latest; ++i) text += st.LatestList[i].Trimmed() + "\r\n";
  for (int i = 1; i <= posits; ++i) text += st.PositList[i].Trimmed() + "\r\n";
  for (int i = 1; i <= all; ++i) text += st.AllList[i].Trimmed() + "\r\n";
  for (int t = 1; t <= hours; ++t) {
    for (int i = 0; i <= latest; ++i) text += NumItem(st.HeardCounts[t][i]);
  }
  return text;
}

bool SaveBackup(App& app) {
  State& st = app.st;
  const std::string name = st.BackupName;
  const std::string banner = "***********  SAVING ALL FILES TO DISK in file name: " + name + " *************";
  const std::string complete = "***  SAVE  Complete...";
  app.scr.PrintAt(23, 1, banner);
  // D-51
  // The last save's "Complete" runs on past the banner onto row 24; it is
  // blanked first, so that a save that fails never stands beside it.
  const Screen::TextPlace place = app.scr.Place();
  app.scr.Print(Spaces(Length(complete)));
  app.scr.Restore(place);
  const bool saved = WriteBackupFile(app, name, BackupText(st));
  // D-44: no "Complete" and no bell for a backup not written.
  if (saved) {
    // K-35: runs on into row 24, where the banners of the logs a dated save forces print over it.
    app.scr.PrintAt(23, 1 + Length(banner), complete);
    app.pf.Bell();
  }
  if (name != kExitBackup) {
    st.LogNow = true;
    SaveTrackHistory(app);
    st.LogNow = true;
    SaveBeaconLog(app);
  }
  return saved;
}

void LoadBackup(App& app, const std::string& name) {
  State& st = app.st;
  st.OpenFileName = name;
  std::string content;
  int error = 0;
  for (int attempt = 0; attempt < kDeviceRetries; ++attempt) {
    error = app.pf.files().Read(name, &content, FileKind::Sample);
    if (error != 57) break;
    app.pf.Wait(1, kWakeOnTime);
  }
  Picture picture;
  // D-42: the whole backup is read before any list changes.
  if (error == 0 && !ReadPicture(std::move(content), &picture)) error = 62;  // short or damaged
  if (error == 0) TakePicture(st, picture);
  st.LastKey = "L";
  st.LatestPage = st.LatestCount - 16;
  ShowLatest(app);
  if (error == 0) return;
  // The notice goes on the screen the operator is left with.
  ErrorHandler(app, error);
  if (error == 62) ShowNotice(app, name + "-Short");
}

constexpr int kLastBackupRow = 21;

void ReloadBackup(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.CurrentScreen = "OTHR";
  scr.Print("Following backup files available on disk:");
  scr.NewLine();
  scr.NewLine();
  // The names stop at row 21, so that the question (row 23 at the lowest)
  // and the lines after its answer never scroll the page.
  PrintFileNames(app, "*.BK", kLastBackupRow, FileKind::Sample);
  scr.NewLine();
  const std::string name = AskQuestion(app.pf, "Enter file for reload (or CR for none):");
  if (name.empty()) {
    scr.NewLine();
    scr.Print("load aborted... ");
    ShowHelpPage(app);
    return;
  }
  LoadBackup(app, NameOnDisk(app, name, FileKind::Sample));
}

bool SaveBackupOnClose(App& app) {
  app.st.BackupName = kExitBackup;
  return app.pf.files().WriteBytes(kExitBackup, BackupText(app.st)) == 0;
}

void TellBackupNotSaved(App& app) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(app.pf.files().CurrentDir(), ec);
  if (ec) dir = app.pf.files().CurrentDir();
  dir = dir.lexically_normal();
  if (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();  // "/run/." gives "/run/"
  std::cerr << "zolt: cannot save " << kExitBackup << " in " << dir.string() << ": " << Files::LastFailure() << "\n";
}

void RestoreBackup(App& app) {
  if (app.pf.files().Exists(kExitBackup)) LoadBackup(app, kExitBackup);
}

}  // namespace zolt
