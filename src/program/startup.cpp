#include "program/startup.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/prompt_box.h"
#include "core/state_dump.h"
#include "core/time_stamps.h"
#include "files/backup.h"
#include "files/config.h"
#include "map/maplist.h"
#include "map/title.h"
#include "map/view.h"
#include "platform/devices.h"
#include "platform/links/link.h"
#include "platform/prompt.h"
#include "program/mainloop.h"
#include "stations/gps_fix.h"
#include "text/number.h"
#include "text/text.h"
#include "tnc/control.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

// Enters the first graphics mode the display accepts: EGA, else the 16-colour
// CGA mode, else the 2-colour one. A refusal is the error 5 that the
// mode-choice entries of the error handler catch.
void ChooseGraphicsMode(App& app) {
  State& st = app.st;
  st.DisplayType = "EGA";
  st.MapCenterY = 200;
  st.MapYScale = 1;
  st.TextYScale = 1;
  if (!app.pf.EnterMode(VideoMode::Ega)) st.DisplayType = "CGA";
  if (st.DisplayType == "CGA") {
    st.MapCenterY = 100;
    st.MapYScale = 0.5f;
    st.TextYScale = 0.5714286f;
    if (!app.pf.EnterMode(VideoMode::Cga16)) {
      st.MonoGraphics = true;
      if (!app.pf.EnterMode(VideoMode::Cga2)) ErrorHandler(app, 5);
    }
  }
}

void AskTncDevice(App& app, const std::string& failure);
void AskBaudRate(App& app);

// D-137
// The TNC's port: a device that cannot be opened is named, and the operator
// chooses again (the same one, once it is plugged in, or another), or
// leaves with Escape (or by closing the window).
void OpenTncPort(App& app) {
  State& st = app.st;
  std::string told;
  for (;;) {
    std::string error;
    if (app.pf.OpenPort(1, st.PortName, static_cast<int>(Val(st.BaudText)), &error)) return;
    ErrorHandler(app, 57);
    const std::string why = "Cannot open " + st.PortName + " " + error;
    if (why != told) std::fprintf(stderr, "zolt: %s\n", why.c_str());
    told = why;
    AskTncDevice(app, why);
    if (IsSerialDevice(app.pf.DeviceFor(st.PortName))) AskBaudRate(app);
    WriteFirstStartConfig(app);
    RedrawMap(app);
  }
}

// D-131
// The navigation receiver's port stays in error for as long as it cannot be
// opened, each try reported; the operator can leave with Escape (or by
// closing the window).
void OpenPortRetrying(App& app, int number, const std::string& port_name, int baud) {
  std::string told;
  for (;;) {
    std::string error;
    if (app.pf.OpenPort(number, port_name, baud, &error)) return;
    ErrorHandler(app, 57);
    // The link's reason names the device the port stands for. Standard
    // error hears it once, and again only when it changes.
    const std::string why = "Cannot open " + port_name + " " + error;
    app.scr.PrintAt(22, 1, Left(why, 66) + "  (Esc quits)");
    if (why != told) std::fprintf(stderr, "zolt: %s\n", why.c_str());
    told = why;
    if (WaitForKeyFor(app.pf, 1) == "\x1b") throw ProgramExit{1};
  }
}

// The demo's own station: a newcomer's first start answers the questions
// with these, so that the channel shows at once.
constexpr const char* kDemoCall = "N0DEMO";
constexpr const char* kDemoPosition = "/3747.40N/12225.10W/ZOLT demo station";

// D-135
// The port is opened at the number the answer starts with; one the serial
// driver does not take would be refused only there, the answers so far lost.
bool IsSerialRate(const std::string& answer) {
  const double rate = Val(answer);
  return rate > 0 && rate < 1e7 && BaudConstant(static_cast<int>(rate)) != 0;
}

void AskBaudRate(App& app) {
  State& st = app.st;
  for (;;) {
    OpenPromptBox(app);
    const std::string baud = AskQuestion(app.pf, "TNC baud rate (9600)");
    if (baud.empty()) return;
    if (IsSerialRate(baud)) {
      st.BaudText = baud;
      return;
    }
    app.scr.PrintAt(22, 1, Pad(Left("No serial port takes " + baud + " baud: 1200, 4800, 9600, 19200 ...", 79), 79));
  }
}

// The rows of the device list, above the notice row and the prompt.
constexpr int kChoicesTop = 3;
constexpr int kChoicesBottom = 21;
constexpr int kChoiceWidth = 72;

// D-136
// The TNC's device: the port question, with the devices to choose from
// listed above it. 1 (or Enter, or any answer the list does not know) keeps
// COM1: as it stands and 2 takes COM2:, as the question says; the other
// numbers make COM1: stand for the device listed; a device text typed is
// taken the same way. `failure`, when not empty, says why the device before
// could not be opened; Escape then ends the program. PortName and
// app.devices get the choice.
void AskTncDevice(App& app, const std::string& failure) {
  State& st = app.st;
  Screen& scr = app.scr;
  const int ch = st.CharHeight;
  std::vector<std::string> choices = {"COM1:", "COM2:"};
  for (const std::string& device : app.pf.SerialDevices()) choices.push_back(device);
  choices.push_back("sim");

  // Whatever the screen showed above the notice row gives way (the title at
  // the first start), but for row 2's notices.
  const std::string notices = RTrim(scr.RowText(2));
  scr.FilledBox(0, 0, 639, kChoicesBottom * ch - 1, 0);
  for (int row = 1; row <= kChoicesBottom; ++row) scr.PrintAt(row, 1, Spaces(79));
  scr.PrintAt(2, 1, notices);
  scr.PrintAt(kChoicesTop, 2, "The TNC's device (Enter for 1):");
  int row = kChoicesTop + 1;
  const int last_row = kChoicesBottom - 2;  // one row for "more", one for the forms
  for (size_t i = 0; i < choices.size(); ++i) {
    // The simulator stays in sight when the machine has many devices.
    const bool is_sim = i + 1 == choices.size();
    if (!is_sim && row == last_row && i + 2 < choices.size()) {
      scr.PrintAt(row++, 4,
                  "... " + NumBare(static_cast<double>(choices.size() - 1 - i)) + " more devices: type the path");
      i = choices.size() - 2;
      continue;
    }
    std::string text = choices[i];
    if (i < 2) text += " " + app.pf.DeviceFor(choices[i]);
    if (is_sim) text += "  the built-in TNC simulator";
    scr.PrintAt(row++, 3, Left(Pad(NumBare(static_cast<double>(i + 1)), 3) + " " + text, kChoiceWidth + 4));
  }
  scr.PrintAt(row, 2, "or type one: /dev/..., tcp:HOST:PORT, kiss-tcp:HOST:PORT, kiss:DEVICE[@BAUD]");
  scr.Box(0, (kChoicesTop - 1) * ch, 639, row * ch, 11);

  std::string notice = failure.empty() ? "" : Left(failure, 66) + "  (Esc quits)";
  for (;;) {
    scr.PrintAt(22, 1, Pad(notice, 79));
    OpenPromptBox(app);
    const std::string prompt = "Serial port (COM1 is default, 2 if COM2)";
    std::string answer;
    if (failure.empty()) {
      answer = AskQuestion(app.pf, prompt);
    } else {
      std::optional<std::string> given = AskQuestionOrEscape(app.pf, prompt);
      if (!given) throw ProgramExit{1};
      answer = *given;
    }
    std::string port = "COM1:";
    std::string device;
    std::string why;
    const bool number = !answer.empty() && answer.find_first_not_of("0123456789") == std::string::npos;
    if (answer == "2") {
      port = "COM2:";
    } else if (number && answer != "1") {
      const double n = answer.size() > 4 ? 0 : Val(answer);
      if (n < 3 || n > static_cast<double>(choices.size())) {
        notice = "No device " + Left(answer, 8) + " in the list: 1 to " + NumBare(static_cast<double>(choices.size())) +
                 ", or type one";
        continue;
      }
      device = choices[static_cast<size_t>(n) - 1];
    } else if (LooksLikeDevice(answer, &device) && !CheckDeviceText(device, &why)) {
      notice = Left(answer, 30) + ": " + why;
      continue;
    }
    st.PortName = port;
    if (!device.empty()) app.pf.SetDevice(port, device, false);
    app.devices[port] = app.pf.DeviceFor(port);
    return;
  }
}

void AnswerQuestionsForTheDemo(App& app) {
  State& st = app.st;
  st.MyCall = Left(std::string(kDemoCall) + Spaces(9), 9);
  st.BaudText = "9600";
  st.LinkType = "TNC";
  st.PortName = "COM1:";
  st.HfBand = false;
  st.PositList[0] = st.MyCall + " " + st.NowStampSp + "+" + st.NowStamp + kDemoPosition;
  st.OwnPositionUnset = false;
  st.HookedIndex = 0;
  // Close enough in that the mobiles are seen to move.
  st.MapCenterLat = 37.75f;
  st.MapCenterLon = 122.35f;
  st.ViewRange = 16;
  RedrawMap(app);
  // D-132
  // One row of 80 columns: a longer notice would wrap onto the prompt row.
  app.scr.PrintAt(
      22, 1, std::string("Demo: questions answered for you: ") + kDemoCall + ", simulated TNC, VHF, San Francisco");
}

}  // namespace

void SendQuery(App& app) {
  if (app.st.XmtOn) TncSendLine(app, "?ZOLT?");
}

void AskStartupQuestions(App& app) {
  State& st = app.st;
  while (Length(st.MyCall) < 3) {
    OpenPromptBox(app);
    st.MyCall = ReadWholeLine(app.pf, "Enter your  CALLSIGN or USERID ?  ");
  }
  st.MyCall = Left(Upper(st.MyCall) + Spaces(9), 9);
  st.BaudText = "9600";
  st.LinkType = "TNC";
  st.PortName = "COM1:";
  AskTncDevice(app, "");
  if (IsSerialDevice(app.pf.DeviceFor(st.PortName))) AskBaudRate(app);
  OpenPromptBox(app);
  if (Left(Upper(AskQuestion(app.pf, "Band HF or VHF (VHF)")), 1) == "H") st.HfBand = true;
  st.CurrentScreen = "MAP";
  DrawCursor(app);
  st.PositList[0] = st.MyCall + " " + st.NowStampSp + "+" + st.NowStamp + "/0000.00N/00000.00W/Default Posit";
  st.OwnPositionUnset = true;
  RedrawMap(app);
  st.HookedIndex = 0;
  app.scr.Locate(25, 1);
}

void StartUp(App& app, const Options& options) {
  State& st = app.st;
  Screen& scr = app.scr;
  st = State{};
  st.CurrentScreen = "OTHR";
  st.MapListFile = "MAPLIST.map";
  ChooseGraphicsMode(app);
  InitState(st, st.DisplayType, st.MonoGraphics);
  scr.Clear();
  const int ch = st.CharHeight;

  st.NextBeaconTime = static_cast<float>(app.pf.Clock() + st.TxIncrement);
  st.NextPositTime = static_cast<float>(app.pf.Clock() + st.TxIncrement);
  UpdateTimeStamps(app);
  st.OutMessages[1] = "NONE     :no outgoing msgs pending.";
  st.OutMessagePointer = 0;

  ShowTitle(app);
  LoadMapList(app);

  scr.PrintAt(25, 1, "***| Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***");
  scr.Box(0, 24 * ch, 630, 25 * ch - 1, 11);

  st.ConfigFile = "\\CFIG108.ZOL";
  st.LinkType = "TNC";
  st.LastError = 0;
  scr.Locate(22, 3);
  LoadConfig(app);
  LoadDevices(app);
  if (st.LastError != 0) {
    const bool no_file = st.LastError == 53;
    st.LastError = 0;
    if (options.demo) {
      AnswerQuestionsForTheDemo(app);
    } else {
      AskStartupQuestions(app);
      // The answers are kept at once, so that a new operator's setup is not
      // lost; an unreadable file that is there is left to the operator.
      app.first_start = no_file;
      WriteFirstStartConfig(app);
    }
  } else {
    RedrawMap(app);
    ConfigRead(app);
  }
  if (st.LinkType == "TNC") st.MyCallTrimmed = RTrim(st.PositList[0].Cols(1, 9));
  st.StatusText = "/ZOLT ";
  st.LatestList[0] = st.MyCall + " " + st.NowStampSp + "@" + st.NowStamp + st.StatusText + st.VersionText + " on line.";
  st.SavedCenterLat = st.MapCenterLat;
  st.SavedCenterLon = st.MapCenterLon;
  st.SavedRange = st.ViewRange;

  OpenTncPort(app);
  InitTnc(app, st.ViaPath);
  SendQuery(app);
  // A GPS chosen on the command line is the own-position source of this
  // run in place of the SATNAV receiver the configuration names.
  OpenGpsSource(app);
  if (st.SatnavPort && !GpsOn(app)) OpenPortRetrying(app, 2, "COM2:", 600);
  // D-142
  // The list's answers were passed over as they came; the whole lines left
  // are the frames heard while the TNC was set up (the start waits seconds
  // for a slow or silent TNC), kept for the received-line handler. The
  // flush drops the rest.
  const std::string_view before = st.PortBuffer.View();
  const std::string heard(before.substr(0, before.rfind('\r') + 1));
  FlushPort(app);
  st.PortBuffer = heard;
  if (st.DisplayType == "EGA") scr.SetTextColour(15, 0);
  if (st.OwnPositionUnset) {
    scr.PrintAt(23, 1, "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.map file **");
    scr.NewLine();
    scr.Print("** Use text editor to customize these lines to your prefered area and range. **");
    scr.Box(0, 22 * ch, 630, 24 * ch - 1, 14);
  }
}

int RunProgram(App& app, const Options& options) {
  app.pf.state_dumper = [&app] { return DumpState(app.st) + "PortDevice=" + app.pf.DeviceFor(app.st.PortName) + "\n"; };
  int status = 0;
  // D-134
  // A close saves the picture only once there is one: a close during the
  // start-up questions must not replace a good BACKUP.BK with empty lists.
  bool running = false;
  try {
    StartUp(app, options);
    // D-138
    // On a first start the map waits for the home position (Ins) first; the
    // restored picture follows it.
    if (options.restore && app.st.OwnPositionUnset) {
      app.restore_pending = app.pf.files().Exists("BACKUP.BK");
    } else if (options.restore) {
      RestoreBackup(app);
    }
    running = true;
    MainLoop(app);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    // The saves still being made are finished before the program goes.
    app.ending = true;
    try {
      app.pf.FinishSaves(true);
    } catch (const ProgramExit&) {
      // Ending already; the writer makes what is left as it stops.
    }
    if (app.unsaved_at_end) status = 1;
    // A picture not yet read back is not replaced by the one before it.
    // D-134: a close saves BACKUP.BK and ends at once; a failed save ends with status 1.
    if (running && !app.restore_pending && app.pf.CloseRequested() && !SaveBackupOnClose(app)) {
      TellBackupNotSaved(app);
      status = 1;
    }
  }
  app.pf.state_dumper = nullptr;
  app.pf.ClosePort(1);
  app.pf.ClosePort(2);
  return status;
}

int RunZoltProgram(Platform& platform, const Options& options) {
  App app(platform);
  return RunProgram(app, options);
}

void ConfigCommand(App& app) {
  State& st = app.st;
  OpenPromptBox(app);
  st.WorkText = Upper(AskQuestion(app.pf, "Save configuration file or Alter (S or A)"));
  if (st.WorkText == "S") SaveConfig(app);
  if (st.WorkText == "A") {
    st.OpenFileName = st.ConfigFile;
    const int error = app.pf.files().Remove(st.ConfigFile);
    if (error != 0) ErrorHandler(app, error);
    // The devices chosen go with the rest of the configuration.
    if (app.pf.files().Exists(kDeviceFile)) app.pf.files().Remove(kDeviceFile);
    app.first_start = false;
    app.config_on_disk.clear();
    st.MyCall.clear();
    app.scr.Clear();
    AskStartupQuestions(app);
  }
  OpenPromptBox(app);
}

}  // namespace zolt
