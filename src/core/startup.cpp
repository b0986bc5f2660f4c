#include "core/startup.h"

#include <cstdio>
#include <iostream>

#include "core/errors.h"
#include "core/mainloop.h"
#include "core/state_dump.h"
#include "files/backup.h"
#include "files/config.h"
#include "map/maplist.h"
#include "map/title.h"
#include "map/view.h"
#include "platform/prompt.h"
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

// A port stays in error for as long as it cannot be opened, each try
// reported; the operator can leave with Escape (or by closing the window).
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
  // One row of 80 columns: a longer notice would wrap onto the prompt row.
  app.scr.PrintAt(
      22, 1, std::string("Demo: questions answered for you: ") + kDemoCall + ", simulated TNC, VHF, San Francisco");
}

}  // namespace

void OpenPromptBox(App& app) {
  const int ch = app.st.CharHeight;
  app.scr.Box(0, 22 * ch - 1, 639, 23 * ch, 11);
  app.scr.PrintAt(23, 1, Spaces(79));
  app.scr.Locate(23, 1);
}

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
  OpenPromptBox(app);
  st.PortName = AskQuestion(app.pf, "Serial port (COM1 is default, 2 if COM2)") == "2" ? "COM2:" : "COM1:";
  OpenPromptBox(app);
  const std::string baud = AskQuestion(app.pf, "TNC baud rate (9600)");
  if (!baud.empty()) st.BaudText = baud;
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
  if (st.LastError != 0) {
    st.LastError = 0;
    if (options.demo) {
      AnswerQuestionsForTheDemo(app);
    } else {
      AskStartupQuestions(app);
    }
  } else {
    RedrawMap(app);
  }
  if (st.LinkType == "TNC") st.MyCallTrimmed = RTrim(st.PositList[0].Cols(1, 9));
  st.StatusText = "/ZOLT ";
  st.LatestList[0] = st.MyCall + " " + st.NowStampSp + "@" + st.NowStamp + st.StatusText + st.VersionText + " on line.";
  st.SavedCenterLat = st.MapCenterLat;
  st.SavedCenterLon = st.MapCenterLon;
  st.SavedRange = st.ViewRange;

  OpenPortRetrying(app, 1, st.PortName, static_cast<int>(Val(st.BaudText)));
  InitTnc(app, st.ViaPath);
  SendQuery(app);
  // A GPS chosen on the command line is the own-position source of this
  // run in place of the SATNAV receiver the configuration names.
  OpenGpsSource(app);
  if (st.SatnavPort && !GpsOn(app)) OpenPortRetrying(app, 2, "COM2:", 600);
  FlushPort(app);
  if (st.DisplayType == "EGA") scr.SetTextColour(15, 0);
  if (st.OwnPositionUnset) {
    scr.PrintAt(23, 1, "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.map file **");
    scr.NewLine();
    scr.Print("** Use text editor to customize these lines to your prefered area and range. **");
    scr.Box(0, 22 * ch, 630, 24 * ch - 1, 14);
  }
}

int RunProgram(App& app, const Options& options) {
  app.pf.state_dumper = [&app] { return DumpState(app.st); };
  int status = 0;
  // A close saves the picture only once there is one: a close during the
  // start-up questions must not replace a good BACKUP.BK with empty lists.
  bool running = false;
  try {
    StartUp(app, options);
    if (options.restore) RestoreBackup(app);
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
    if (running && app.pf.CloseRequested() && !SaveBackupOnClose(app)) {
      std::cerr << "zolt: cannot save BACKUP.BK in " << app.pf.files().CurrentDir() << "\n";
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

}  // namespace zolt
