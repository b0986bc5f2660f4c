#include "program/keytable.h"

#include "entry/latlon.h"
#include "entry/station_dialog.h"
#include "files/backup.h"
#include "files/config.h"
#include "files/logs.h"
#include "map/draw.h"
#include "map/hook.h"
#include "map/replay.h"
#include "map/view.h"
#include "messages/outgoing.h"
#include "plot/plot.h"
#include "program/quit.h"
#include "program/startup.h"
#include "screens/all.h"
#include "screens/auto.h"
#include "screens/controls.h"
#include "screens/help.h"
#include "screens/list_pages.h"
#include "screens/path.h"
#include "screens/terminal.h"
#include "stations/lists.h"
#include "tnc/control.h"
#include "transmit/beacon_text.h"
#include "transmit/frames.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

void ShowLastLatestPage(App& app) {
  app.st.LatestPage = app.st.LatestCount - app.st.LatestPageSize;
  ShowLatest(app);
}

void ReducedMap(App& app) {
  app.st.FullDisplay = false;
  RedrawMap(app);
  app.st.FullDisplay = true;
}

void FullMap(App& app) {
  app.st.FullDisplay = true;
  RedrawMap(app);
}

void MarkedMap(App& app) {
  app.st.FullDisplay = false;
  RedrawMap(app);
}

void SendAndShowMessage(App& app) {
  SendMessage(app);
  ShowMessageLines(app);
}

void OrderAndShowLatest(App& app) {
  OrderLatest(app, app.st.LatestCount, app.st.HourColumn);
  app.st.LastKey = "L";
  ShowLatest(app);
}

void NextStation(App& app) {
  ++app.st.CurrentPosit;
  CycleStation(app);
}

void PreviousStation(App& app) {
  --app.st.CurrentPosit;
  CycleStation(app);
}

// The cursor steps: 20 pixels for the digit keys, 5 for the arrows.
void MoveCursor(App& app, double north_pixels, double west_pixels) {
  State& st = app.st;
  st.CursorLat = static_cast<float>(st.CursorLat + north_pixels / st.LatPixelsPerDegree);
  st.CursorLon = static_cast<float>(st.CursorLon + west_pixels / st.LatPixelsPerDegree);
  DrawCursor(app);
}

void CursorFastEast(App& app) { MoveCursor(app, 0, -20); }
void CursorFastWest(App& app) { MoveCursor(app, 0, 20); }
void CursorFastNorth(App& app) { MoveCursor(app, 20, 0); }
void CursorFastSouth(App& app) { MoveCursor(app, -20, 0); }
void CursorEast(App& app) { MoveCursor(app, 0, -5); }
void CursorWest(App& app) { MoveCursor(app, 0, 5); }

void CursorNorth(App& app) {
  app.st.ListCursorY -= static_cast<float>(app.st.CharHeight);
  MoveCursor(app, 5, 0);
}

void CursorSouth(App& app) {
  app.st.ListCursorY += static_cast<float>(app.st.CharHeight);
  MoveCursor(app, -5, 0);
}

void ToggleControl(App& app, bool State::*flag) {
  app.st.*flag = !(app.st.*flag);
  ShowControls(app);
}

void ToggleXmt(App& app) { ToggleControl(app, &State::XmtOn); }
void ToggleCw(App& app) { ToggleControl(app, &State::CwAlertOn); }
void ToggleLog(App& app) { ToggleControl(app, &State::LogOn); }
void ToggleBeaconsOnly(App& app) { ToggleControl(app, &State::BeaconsOnly); }

void ReinitTnc(App& app) { InitTnc(app, app.st.ViaPath); }

void SaveDatedBackup(App& app) {
  app.st.BackupName = "BK" + FileStamp(app) + ".BK";
  SaveBackup(app);
}

void EnterTerminal(App& app) {
  app.st.StatusText = "Entering COMMAND mode...";
  TerminalMode(app);
}

bool OnLatest(const App& app) { return app.st.CurrentScreen == "LATEST"; }
bool OnPosits(const App& app) { return app.st.CurrentScreen == "POSITS"; }
bool OnMap(const App& app) { return app.st.CurrentScreen == "MAP"; }
bool HookedOrUnset(const App& app) { return app.st.Hooked || app.st.OwnPositionUnset; }
bool IsHooked(const App& app) { return app.st.Hooked; }

void PageLatest(App& app, int step) {
  app.st.LatestPage += step;
  app.st.LastKey = "L";
  ShowLatest(app);
}

void PagePosits(App& app, int step) {
  app.st.PositPage += step;
  app.st.LastKey = "P";
  ShowPosits(app);
}

void Zoom(App& app, double factor) {
  app.st.ViewRange = static_cast<float>(app.st.ViewRange * factor);
  CentreOnCursor(app);
}

void CorrectHooked(App& app) {
  app.st.CurrentPosit = app.st.HookedIndex;
  CorrectPosition(app);
}

void DeleteHooked(App& app) {
  DeletePosit(app, app.st.HookedIndex);
  RedrawMap(app);
}

void HomeView(App& app) {
  State& st = app.st;
  st.MapCenterLat = st.SavedCenterLat;
  st.MapCenterLon = st.SavedCenterLon;
  st.ViewRange = st.SavedRange;
  RedrawMap(app);
}

void AddAtCursor(App& app) {
  app.st.LastKey = "ADD";
  AddStation(app);
}

void ToggleCities(App& app) {
  app.st.CitiesOn = !app.st.CitiesOn;
  if (app.st.CitiesOn) {
    DrawCityTags(app);
  } else {
    RedrawMap(app);
  }
  ShowControls(app);
}

void ToggleLayerAndPlot(App& app, bool State::*flag) {
  app.st.*flag = !(app.st.*flag);
  if (app.st.*flag) {
    PlotStations(app);
  } else {
    RedrawMap(app);
  }
  ShowControls(app);
}

void PurgeNotReady(App& app) {
  app.scr.Clear();
  app.scr.PrintAt(22, 1, "Purge not yet ready.  Use O to re-Order the LATEST list and then Hook & Del");
}

constexpr CharKeyEntry kSingleCharKeys[] = {
    {'A', "AllScreen", ShowAllScreen},
    {'B', "ShowBeaconText", ShowBeaconText},
    {'D', "DeadReckon", DeadReckon},
    {'E', "EraseOutgoingMessage", EraseOutgoingMessage},
    {'G', "DrawGrid", DrawGrid},
    {'L', "ShowLatest", ShowLastLatestPage},
    {'J', "ReducedMap", ReducedMap},
    {'P', "ShowPosits", ShowPosits},
    {'F', "ShowLatestFull", ShowLastLatestPage},
    {'C', "ShowControls", ShowControls},
    {'Q', "QuitCommand", QuitCommand},
    {'H', "HelpPage", ShowHelpPage},
    {'?', "HelpPage", ShowHelpPage},
    {'I', "InfoScreen", ShowInfoScreen},
    {'K', "KillMessage", KillMessage},
    {'M', "SendMessage", SendAndShowMessage},
    {'O', "OrderLatest", OrderAndShowLatest},
    {' ', "FullMap", FullMap},
    {'#', "MarkedMap", MarkedMap},
    {'R', "DrawRangeRings", DrawRangeRings},
    {'S', "ComposeMessage", ComposeMessage},
    {'T', "TransmitNow", TransmitNow},
    {'U', "FreeCursor", FreeCursor},
    {'W', "WhenHeard", ShowWhenHeard},
    {'X', "BearingLines", BearingLines},
    {'+', "NextStation", NextStation},
    {'-', "PreviousStation", PreviousStation},
    {'6', "CursorFastEast", CursorFastEast},
    {'4', "CursorFastWest", CursorFastWest},
    {'8', "CursorFastNorth", CursorFastNorth},
    {'2', "CursorFastSouth", CursorFastSouth},
};

constexpr CharKeyEntry kControlKeys[] = {
    {1, "ToggleAutoDisplay", ToggleAutoDisplay},
    {3, "ConfigCommand", ConfigCommand},
    {6, "EnterOwnPosition", EnterOwnPosition},
    {9, "InitTnc", ReinitTnc},
    {12, "ReloadBackup", ReloadBackup},
    {16, "SendPing", SendPing},
    {17, "SendQuery", SendQuery},
    {18, "TrackReplay", TrackReplay},
    {19, "SaveBackup", SaveDatedBackup},
    {20, "TerminalMode", EnterTerminal},
    {21, "ToggleObjects", ToggleObjects},
    {22, "ChangePath", ChangePath},
    {23, "ToggleCwAlert", ToggleCw},
    {24, "ToggleXmt", ToggleXmt},
    {26, "ClearLists", ClearLists},
};

constexpr ExtKeyEntry kExtendedKeys[] = {
    {73, "PageLatestUp", OnLatest, [](App& app) { PageLatest(app, -18); }, true},
    {81, "PageLatestDown", OnLatest, [](App& app) { PageLatest(app, 18); }, true},
    {73, "PagePositsUp", OnPosits, [](App& app) { PagePosits(app, -18); }, true},
    {81, "PagePositsDown", OnPosits, [](App& app) { PagePosits(app, 18); }, true},
    {73, "RangeUp", nullptr, [](App& app) { Zoom(app, 2); }, false},
    {81, "RangeDown", nullptr, [](App& app) { Zoom(app, 0.5); }, false},
    {132, "RangeUp8", nullptr, [](App& app) { Zoom(app, 8); }, false},
    {86, "RangeDown8", nullptr, [](App& app) { Zoom(app, 0.125); }, false},
    {71, "CentreOnCursor", nullptr, CentreOnCursor, false},
    {77, "CursorEast", nullptr, CursorEast, false},
    {75, "CursorWest", nullptr, CursorWest, false},
    {72, "CursorNorth", nullptr, CursorNorth, false},
    {80, "CursorSouth", nullptr, CursorSouth, false},
    {82, "CorrectPosition", HookedOrUnset, CorrectHooked, false},
    {83, "DeletePosit", IsHooked, DeleteHooked, false},
    {79, "HomeView", nullptr, HomeView, false},
    {30, "AddStation", OnMap, AddAtCursor, false},
    {48, "EnterBeaconText", nullptr, EnterBeaconText, false},
    {46, "ToggleCities", nullptr, ToggleCities, false},
    {32, "AddTypedStation", nullptr, AddTypedStation, true},
    {34, "ToggleLog", nullptr, ToggleLog, false},
    {50, "DrawMapBoxes", nullptr, DrawMapBoxes, false},
    {24, "ToggleBeaconsOnly", nullptr, ToggleBeaconsOnly, false},
    {25, "PurgeNotReady", nullptr, PurgeNotReady, false},
    {20, "ToggleTags", nullptr, [](App& app) { ToggleLayerAndPlot(app, &State::TagsOn); }, false},
    {38, "ToggleLeaders", nullptr, [](App& app) { ToggleLayerAndPlot(app, &State::LeadersOn); }, false},
};

}  // namespace

std::span<const CharKeyEntry> SingleCharKeys() { return kSingleCharKeys; }
std::span<const CharKeyEntry> ControlKeys() { return kControlKeys; }
std::span<const ExtKeyEntry> ExtendedKeys() { return kExtendedKeys; }

}  // namespace zolt
