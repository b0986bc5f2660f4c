// zolt: the program in a window on the desktop, or headless under the
// scenario runner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/headless/runner.h"
#include "platform/links/gps_link.h"
#include "platform/links/kiss_link.h"
#include "program/startup.h"

namespace {

// The stream is the caller's choice: --help prints to stdout and ends with 0, an unknown argument
// prints to stderr and ends with 2, so that asked-for help can be piped and a mistake does not mix
// with normal output.
void Usage(FILE* out) {
  std::fprintf(out,
               "usage: zolt [--com1 DEVICE] [--com2 DEVICE] [--gps DEVICE] [--demo] [--display ega|cga|mono]\n"
               "            [--mute] [--restore] [--own-folder]\n"
               "       zolt --script FILE [--dir DIR] [--data DIR] [--dev DIR] [--demo] [--gps DEVICE]\n"
               "       zolt --help | --version\n"
               "\n"
               "ZOLT shows the stations heard on a packet-radio channel on a map of your\n"
               "area, from the monitor lines of a TNC, and sends your beacon, position,\n"
               "objects and messages.\n"
               "\n"
               "  --com1, --com2 DEVICE  what COM1: and COM2: stand for: a serial device\n"
               "                         (/dev/ttyUSB0), tcp:HOST:PORT, sim (the built-in\n"
               "                         TNC simulator, an empty channel) or sim:FILE (the\n"
               "                         simulator playing FILE, such as the demo's demo.scn);\n"
               "                         defaults /dev/ttyS0 and /dev/ttyS1;\n"
               "                         kiss-tcp:HOST:PORT (a sound-card modem's KISS port) or\n"
               "                         kiss:DEVICE[@BAUD] (a serial KISS TNC, 9600 baud when\n"
               "                         not given) with the built-in TNC-2 command layer\n"
               "  --gps DEVICE[@BAUD]    the own position from an NMEA GPS receiver on a serial\n"
               "                         device (4800 baud when not given)\n"
               "  --gps gpsd[:HOST[:PORT]]  the own position from gpsd (localhost:2947)\n"
               "  --demo                 run on the built-in simulator with a demo channel\n"
               "  --display ega|cga|mono the modes the window accepts: all (ega, the default),\n"
               "                         all but EGA (cga), or only the 2-colour one (mono)\n"
               "  --mute                 no sound\n"
               "  --restore              read back BACKUP.BK of the current folder at start\n"
               "  --own-folder           work in ZOLT's own folder, ~/.local/share/zolt (or\n"
               "                         $XDG_DATA_HOME/zolt), made when missing, instead of\n"
               "                         the current folder (the desktop entry starts so)\n"
               "  --script FILE          run headless on a simulated clock, fed by FILE\n"
               "  --dir DIR              the scenario's folder (current and configuration\n"
               "                         folder; default the current folder)\n"
               "  --data DIR             where the shipped maps, the demo channel and the sample\n"
               "                         files are found (given again: a further folder)\n"
               "  --dev DIR              (with --script) a folder that stands for /dev: the\n"
               "                         serial devices offered are its own\n"
               "  --help, -h             this text\n"
               "  --version              the version of ZOLT\n"
               "\n"
               "In the window: F11 or Alt-Enter for full screen, Print Screen saves the screen\n"
               "as a PNG in the pictures folder (~/Pictures, else the folder ZOLT was started\n"
               "from). The configuration is kept in ~/.config/zolt; logs and backups go to the\n"
               "current folder. See zolt(1).\n");
}

// The demo runs on the simulated TNC playing the demo channel, keeps its
// configuration apart from the operator's, and writes its logs in a folder
// of its own rather than wherever it was started.
bool EnterDemoFolder(zolt::DesktopOptions* desktop, const std::string& demo_channel) {
  // Runs after all arguments are read, so a --com1 given along with --demo is overridden here. The
  // caller has already made sure that demo_channel names a file that was found.
  desktop->devices.com1 = "sim:" + demo_channel;
  desktop->devices.com1_given = true;
  desktop->config_dir = zolt::Files::UserConfigDir() + "/demo";
  desktop->shared_config_dir = zolt::Files::UserConfigDir();
  // An empty XDG_DATA_HOME counts as not set. With HOME=/home/op the folder is
  // /home/op/.local/share/zolt/demo; without HOME either, the same path is built under the current
  // folder, so the demo can still start.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::filesystem::path folder =
      std::filesystem::path(data_home && *data_home ? data_home : std::string(home ? home : ".") + "/.local/share") /
      "zolt" / "demo";
  std::error_code ec;
  // A folder that is already there is no error. The change into it is tried only when this step
  // worked, so ec keeps the first failure and the one test below covers both steps.
  std::filesystem::create_directories(folder, ec);
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "zolt: cannot use the demo folder %s: %s\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// ZOLT's own working folder, for a start from the desktop menu, whose
// current folder is whatever the launcher's is (usually the home folder):
// the backups, logs and track histories go there instead.
// D-141: --own-folder works in ZOLT's own folder, made when missing.
bool EnterOwnFolder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Unlike the demo, this has no fallback to the current folder: the option asks to get away from
  // that folder, so with neither variable it fails. The test also guarantees that home is not null
  // where the path below is built from it.
  if (!(data_home && *data_home) && !(home && *home)) {
    std::fprintf(stderr, "zolt: --own-folder needs HOME or XDG_DATA_HOME\n");
    return false;
  }
  const std::filesystem::path folder =
      std::filesystem::path(data_home && *data_home ? data_home : std::string(home) + "/.local/share") / "zolt";
  std::error_code ec;
  // The change of folder holds for the whole process: a relative path used after this is looked up
  // in the new folder. Paths that must keep their old meaning have to be made absolute before the
  // call.
  std::filesystem::create_directories(folder, ec);
  if (!ec) std::filesystem::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "zolt: cannot use the folder %s: %s\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

// Reads all arguments first, then settles the working folder, then the demo channel, and last runs
// either the scenario or the window. Status 2 means a bad command line and 1 a folder, channel or
// window that could not be had; otherwise the program's own status is returned.
int main(int argc, char** argv) {
  zolt::RunnerOptions runner;
  zolt::Options options;
  zolt::DesktopOptions desktop;
  bool own_folder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read the value
    // as an option. The value is not looked at: in "--script --demo" the script is named "--demo".
    // With nothing left it ends the process with status 2.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zolt: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--script") {
      runner.script = value("--script");
    } else if (arg == "--dir") {
      runner.dir = value("--dir");
    } else if (arg == "--data") {
      // Given again, a further folder looked in after the first.
      const std::string dir = value("--data");
      // "--data a --data b --data c" gives data_dir a and more_data_dirs b, c. The first is kept
      // apart because the demo channel is looked for in it alone.
      if (runner.data_dir.empty()) {
        runner.data_dir = dir;
      } else {
        runner.more_data_dirs.push_back(dir);
      }
    } else if (arg == "--dev") {
      runner.dev_dir = value("--dev");
    } else if (arg == "--com1" || arg == "--com2") {
      const std::string device = value(arg.c_str());
      zolt::KissDevice kiss;
      std::string why;
      // Only KISS devices are checked here, so that a misspelt one ends with its reason before a
      // window opens. The parsed form is dropped; what is kept is the text.
      if (zolt::IsKissDevice(device) && !zolt::ParseKissDevice(device, &kiss, &why)) {
        std::fprintf(stderr, "zolt: %s %s: %s\n", arg.c_str(), device.c_str(), why.c_str());
        return 2;
      }
      (arg == "--com1" ? desktop.devices.com1 : desktop.devices.com2) = device;
      (arg == "--com1" ? desktop.devices.com1_given : desktop.devices.com2_given) = true;
    } else if (arg == "--gps") {
      const std::string device = value("--gps");
      zolt::GpsDevice gps;
      std::string why;
      if (!zolt::ParseGpsDevice(device, &gps, &why)) {
        std::fprintf(stderr, "zolt: --gps %s: %s\n", device.c_str(), why.c_str());
        return 2;
      }
      // A gpsd source parses well even in a build that cannot use it, so this needs a test of its
      // own.
      if (gps.gpsd && !zolt::HaveGpsd()) {
        std::fprintf(stderr, "zolt: --gps %s: this zolt was built without libgps\n", device.c_str());
        return 2;
      }
      // Stored for both ways of running, since a --script may still follow.
      desktop.devices.gps = runner.gps = device;
    } else if (arg == "--display") {
      const std::string mode = value("--display");
      if (mode != "ega" && mode != "cga" && mode != "mono") {
        std::fprintf(stderr, "zolt: --display takes ega, cga or mono, not %s\n", mode.c_str());
        return 2;
      }
      // ega refuses nothing, cga sets only the first flag, mono sets both. Both are assigned each
      // time, so that the last --display wins: "mono" followed by "cga" accepts the 16-colour mode
      // again.
      desktop.refuse_ega = mode != "ega";
      desktop.refuse_cga16 = mode == "mono";
    } else if (arg == "--mute") {
      desktop.sound = false;
    } else if (arg == "--restore") {
      options.restore = true;
    } else if (arg == "--own-folder") {
      // Only noted here. Changing folder at once would alter the meaning of relative paths in
      // arguments still to be read.
      own_folder = true;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--help" || arg == "-h") {
      // Acts as soon as it is reached: arguments after it are not checked, while a bad one before
      // it has already ended the run.
      Usage(stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("zolt %s\n", ZOLT_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "zolt: unknown argument %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }
  // Before the demo's channel is looked for, so that a data folder given
  // relative to where ZOLT was started is still found.
  if (own_folder && !runner.data_dir.empty()) runner.data_dir = std::filesystem::absolute(runner.data_dir).string();
  // The script is read only after the folder has changed, so its path is fixed now as well.
  if (own_folder && !runner.script.empty()) runner.script = std::filesystem::absolute(runner.script).string();
  if (own_folder && !EnterOwnFolder()) return 1;
  std::string demo_channel;
  // Without --demo the channel stays empty. A --data folder replaces the standard folders in this
  // search rather than adding to them.
  if (options.demo) {
    const std::vector<std::string> dirs =
        runner.data_dir.empty() ? zolt::Files::DataDirs() : std::vector<std::string>{runner.data_dir};
    demo_channel = zolt::Files::FindIn(dirs, "demo.scn");
    if (demo_channel.empty()) {
      std::fprintf(stderr, "zolt: the demo channel (demo.scn) is not in %s\n", dirs.front().c_str());
      return 1;
    }
  }
  // From here a script decides the way of running. The desktop options are not passed on, so
  // --com1, --com2, --display and --mute have no effect on a scenario, and the demo channel goes
  // in through the runner instead of EnterDemoFolder.
  if (!runner.script.empty()) {
    runner.tnc_scenario = demo_channel;
    // The folder that holds MAPLIST.map becomes the main one: with folders A and B and the list in
    // B, data_dir is B and A goes to the further ones. When no folder has it, data_dir stays empty
    // and all of them are further ones.
    if (runner.data_dir.empty()) {
      const std::vector<std::string> dirs = zolt::Files::DataDirs();
      const std::string maps = zolt::Files::FindIn(dirs, "MAPLIST.map");
      if (!maps.empty()) runner.data_dir = std::filesystem::path(maps).parent_path().string();
      // The others hold what else ships: the sample files.
      for (const std::string& dir : dirs)
        if (dir != runner.data_dir) runner.more_data_dirs.push_back(dir);
    }
    if (runner.dir.empty()) runner.dir.push_back('.');
    return zolt::RunScenario(
        runner, [&](zolt::Platform& platform) { return zolt::RunZoltProgram(platform, options); }, std::cerr);
  }
  // Must be noted before EnterDemoFolder moves the process elsewhere. The form with an error code
  // does not throw when the current folder has been deleted; started_in is then empty.
  std::error_code here_error;
  desktop.started_in = std::filesystem::current_path(here_error).string();
  // Has to come before the window is created, since it fills in the device and configuration
  // folders that Create is given.
  if (options.demo && !EnterDemoFolder(&desktop, demo_channel)) return 1;
  std::string error;
  std::unique_ptr<zolt::DesktopPlatform> platform = zolt::DesktopPlatform::Create(desktop, &error);
  if (!platform) {
    std::fprintf(stderr, "zolt: cannot open the window: %s\n", error.c_str());
    return 1;
  }
  // The platform is owned here and outlives the App, which RunZoltProgram builds on a reference to
  // it and destroys before returning.
  return zolt::RunZoltProgram(*platform, options);
}
