// The configuration file.
#pragma once

#include <string>
#include <vector>

#include "core/app.h"

namespace zolt {

// ZOLT's own file beside the configuration: the device each port name
// stands for ("COM1: /dev/serial/by-id/usb-..."), one a line, as the
// operator chose it. The 13-line file keeps "COM1:" or "COM2:" as before.
inline constexpr const char* kDeviceFile = "\\PORTS.ZOL";

void LoadConfig(App& app);
void SaveConfig(App& app);

// The 13 lines of the file, as the settings in memory give them.
std::vector<std::string> ConfigLines(const State& st);
// The settings now in memory are those of the file read at start.
void ConfigRead(App& app);
// On a first start (no configuration file was there), writes the file the
// answers give; again later in that start while the file is still the one
// it wrote (at the first home position). A file that is there otherwise is
// never replaced but by the operator's Ctrl-C S.
void WriteFirstStartConfig(App& app);
// The operator has put the home position, unset since the questions, on the
// map (Ins).
void FirstHomeSet(App& app);
// True when the settings (all but the map view) differ from the files as
// last read or written (or there are none): the quit screen then reminds
// the operator.
bool ConfigUnsaved(const App& app);
// The device file's lines as app.devices gives them.
std::vector<std::string> DeviceLines(const App& app);
// Reads the device file, if there is one, into app.devices and the
// platform's ports (a device given on the command line stays).
void LoadDevices(App& app);

}  // namespace zolt
