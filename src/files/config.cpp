#include "files/config.h"

#include <algorithm>

#include "core/errors.h"
#include "core/prompt_box.h"
#include "files/backup.h"
#include "files/textfile.h"
#include "platform/devices.h"
#include "platform/prompt.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

bool Field(InputFile& in, std::string* out) {
  std::string text;
  if (!in.Text(&text)) return false;
  *out = Trim(text);
  return true;
}

bool Flag(InputFile& in, bool* out) {
  double value = 0;
  if (!in.Number(&value)) return false;
  *out = value != 0;
  return true;
}

std::string FlagItem(bool flag) { return NumItem(flag ? -1 : 0); }

constexpr const char* kConfigCleanedNotice = "Config: bad bytes cut";

// The settings as the quit screen compares them: the 13 lines and the
// devices. The own record's time stamp, refreshed at every start, is no
// change, nor is the map view (lines 6 to 8): it moves with every zoom and
// reload, and a reminder shown at every quit would no longer be read.
std::vector<std::string> Settings(const App& app) {
  std::vector<std::string> lines = ConfigLines(app.st);
  if (!lines.empty() && lines[0].size() > 10) lines[0].replace(10, std::min<size_t>(6, lines[0].size() - 10), 6, ' ');
  for (size_t view = 5; view <= 7 && view < lines.size(); ++view) lines[view].clear();
  for (const std::string& line : DeviceLines(app)) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> ConfigLines(const State& st) {
  return {
      st.PositList[0].Trimmed(),
      st.PortName,
      st.LinkType,
      st.BaudText,
      FlagItem(st.SatnavPort),
      NumItem(st.MapCenterLat),
      NumItem(st.MapCenterLon),
      NumItem(st.ViewRange),
      "",
      "",
      st.ViaPath,
      "",
      FlagItem(st.HfBand),
  };
}

// D-48: a first start keeps its answers and home; a file that is there is left alone.
void WriteFirstStartConfig(App& app) {
  State& st = app.st;
  if (!app.first_start) return;
  Files& files = app.pf.files();
  // Nothing that is there is replaced, but a file this start wrote itself.
  auto write = [&](const std::string& name, const std::vector<std::string>& lines) {
    if (files.Exists(name)) {
      std::string there;
      const auto written = app.first_start_files.find(name);
      if (written == app.first_start_files.end() || files.Read(name, &there) != 0 || there != written->second)
        return false;
    }
    if (!WriteTextFile(app, name, lines)) return false;
    app.first_start_files[name] = Files::LinesText(lines);
    return true;
  };
  const std::vector<std::string> lines = ConfigLines(st);
  if (!write(st.ConfigFile, lines)) {
    app.first_start = false;
    return;
  }
  const std::vector<std::string> devices = DeviceLines(app);
  app.config_on_disk = Settings(app);
  // A device file that is there and was left alone may not hold the choice:
  // the quit screen then reminds the operator.
  if (!devices.empty() && !write(kDeviceFile, devices)) app.config_on_disk.resize(lines.size());
}

bool ConfigUnsaved(const App& app) { return Settings(app) != app.config_on_disk; }

std::vector<std::string> DeviceLines(const App& app) {
  std::vector<std::string> lines;
  for (const auto& [port, device] : app.devices) lines.push_back(port + " " + device);
  return lines;
}

void LoadDevices(App& app) {
  std::string text;
  // The file is ZOLT's own addition: without it the ports stand for what
  // the command line or the defaults say, and nothing is told.
  if (app.pf.files().Read(kDeviceFile, &text) != 0) return;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    const std::string port = Upper(Left(line, 5));
    const std::string device = Trim(From(line, 6));
    std::string why;
    // A line that names no device ZOLT can open is passed over.
    if ((port != "COM1:" && port != "COM2:") || device.empty() || PrintableAscii(device) != device ||
        !CheckDeviceText(device, &why))
      continue;
    app.devices[port] = device;
    app.pf.SetDevice(port, device, true);
  }
}

void LoadConfig(App& app) {
  State& st = app.st;
  std::optional<InputFile> in = InputFile::Open(app, st.ConfigFile);
  if (!in) return;
  std::string line, reserved;
  if (in->Line(&line)) st.PositList[0] = line;
  Field(*in, &st.PortName);
  Field(*in, &st.LinkType);
  st.PositList[0].SetCols(11, st.NowStamp);
  // D-90
  // The call and the path go to the TNC: a byte it cannot take in a
  // command (a control byte, or one above 126) is dropped here, with a
  // notice shown by the map drawing that follows.
  const std::string call = st.PositList[0].Cols(1, 9);
  if (PrintableAscii(call) != call) {
    st.PositList[0].SetCols(1, Pad(PrintableAscii(call), 9));
    st.MapNotice = kConfigCleanedNotice;
  }
  st.MyCall = st.PositList[0].Cols(1, 9);
  // The lines are read in order; a file that ends early leaves the rest as
  // they were (each read past the end is reported and skipped).
  Field(*in, &st.BaudText);
  Flag(*in, &st.SatnavPort);
  in->Number(&st.MapCenterLat);
  in->Number(&st.MapCenterLon);
  in->Number(&st.ViewRange);
  Field(*in, &reserved);
  Field(*in, &reserved);
  if (in->Line(&line)) {
    st.ViaPath = PrintableAscii(line);
    if (st.ViaPath != line) st.MapNotice = kConfigCleanedNotice;
  }
  Field(*in, &reserved);
  Flag(*in, &st.HfBand);
}

void ConfigRead(App& app) { app.config_on_disk = Settings(app); }

void SaveConfig(App& app) {
  State& st = app.st;
  st.CurrentPosit = 0;
  LoadStation(app, 0);
  PlotStation(app);
  st.CursorLat = st.StationLat;
  st.CursorLon = st.StationLon;
  st.CurrentScreen = "MAP";
  st.OpenFileName = st.ConfigFile;
  app.scr.PrintAt(23, 1, "Saving Configuration to " + st.ConfigFile + "...");
  const std::vector<std::string> lines = ConfigLines(st);
  // The operator's own save: from here on the first start's writes are over.
  app.first_start = false;
  if (WriteTextFile(app, st.ConfigFile, lines)) {
    const std::vector<std::string> devices = DeviceLines(app);
    if (devices.empty() || WriteTextFile(app, kDeviceFile, devices)) {
      app.config_on_disk = Settings(app);
      app.scr.Print("  DONE!");
    }
  }
}

void FirstHomeSet(App& app) {
  WriteFirstStartConfig(app);
  if (app.restore_pending) {
    app.restore_pending = false;
    RestoreBackup(app);
  }
}

}  // namespace zolt
