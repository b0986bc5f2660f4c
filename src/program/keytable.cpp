/*
 * Binds each key, click and scan code to the action it runs. A row of the table gives a stage, a
 * key, a name, an optional test of the state, an action and what happens to the dispatch
 * afterwards. The small functions above the table give the actions one shape: they take only the
 * App, put what the screen, map or station code needs into app.st, and then call it. They work
 * through shared fields such as CurrentScreen, LastKey and FullDisplay, so those are set before
 * the call that draws. KeyTable hands the rows out in the order they are written, and that order
 * matters where several rows share a key.
 */
#include "program/keytable.h"

#include "program/mainloop.h"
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
#include "platform/keys.h"
#include "plot/plot.h"
#include "program/quit.h"
#include "program/startup.h"
#include "screens/all.h"
#include "screens/auto.h"
#include "screens/controls.h"
#include "screens/help.h"
#include "screens/list_pages.h"
#include "screens/path.h"
#include "screens/status.h"
#include "screens/terminal.h"
#include "stations/lists.h"
#include "tnc/control.h"
#include "transmit/beacon_text.h"
#include "transmit/frames.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

// Starts the page so that it ends on the last entry: 50 entries with a page size of 18 start at
// 32. A list shorter than a page gives a negative start, which ShowLatest receives as it is.
void ShowLastLatestPage(App& app) {
  app.st.LatestPage = app.st.LatestCount - app.st.LatestPageSize;
  ShowLatest(app);
}

// FullDisplay is off only while the map is redrawn, so PlotStation passes marked stations, and
// weather too while LastKey is "J". It is then set on whatever it was before, so this also ends a
// "#" map: stations plotted later are no longer filtered.
void ReducedMap(App& app) {
  app.st.FullDisplay = false;
  RedrawMap(app);
  app.st.FullDisplay = true;
}

void FullMap(App& app) {
  app.st.FullDisplay = true;
  RedrawMap(app);
}

// Unlike ReducedMap, this leaves FullDisplay off, so later calls of PlotStation stay limited to
// marked stations until FullMap or ReducedMap sets it again.
void MarkedMap(App& app) {
  app.st.FullDisplay = false;
  RedrawMap(app);
}

void SendAndShowMessage(App& app) {
  SendMessage(app);
  ShowMessageLines(app);
}

// LastKey is set to "L" before the page is drawn, as PageLatest does, so that ShowLatest finds the
// same key whichever way it is reached. LatestPage is not moved.
void OrderAndShowLatest(App& app) {
  OrderLatest(app, app.st.LatestCount, app.st.HourColumn);
  app.st.LastKey = "L";
  ShowLatest(app);
}

// The index is not kept in range here: stepping back from 0 hands -1 to CycleStation.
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
  // Longitude grows to the west, as in ToScreen, so both steps are added. Pixels become degrees by
  // the same divisor in both directions: 20 pixels at 40 pixels per degree move the cursor half a
  // degree. LatPixelsPerDegree must not be zero.
  st.CursorLat = static_cast<float>(st.CursorLat + north_pixels / st.LatPixelsPerDegree);
  st.CursorLon = static_cast<float>(st.CursorLon + west_pixels / st.LatPixelsPerDegree);
  DrawCursor(app);
}

// East is a negative step, because the second argument counts pixels to the west.
void CursorFastEast(App& app) { MoveCursor(app, 0, -20); }
void CursorFastWest(App& app) { MoveCursor(app, 0, 20); }
void CursorFastNorth(App& app) { MoveCursor(app, 20, 0); }
void CursorFastSouth(App& app) { MoveCursor(app, -20, 0); }
void CursorEast(App& app) { MoveCursor(app, 0, -5); }
void CursorWest(App& app) { MoveCursor(app, 0, 5); }

// The arrow has no screen test in the table, so one press moves two cursors: the list's by one
// text row and the map's by 5 pixels. ListCursorY counts pixels down the page, hence the minus for
// north. The digit keys leave it alone.
void CursorNorth(App& app) {
  app.st.ListCursorY -= static_cast<float>(app.st.CharHeight);
  MoveCursor(app, 5, 0);
}

void CursorSouth(App& app) {
  app.st.ListCursorY += static_cast<float>(app.st.CharHeight);
  MoveCursor(app, -5, 0);
}

// `flag` picks the State member to flip, so one body serves all the plain switches. The flip comes
// first so that ShowControls draws the new value.
void ToggleControl(App& app, bool State::*flag) {
  app.st.*flag = !(app.st.*flag);
  ShowControls(app);
}

void ToggleXmt(App& app) { ToggleControl(app, &State::XmtOn); }
void ToggleCw(App& app) { ToggleControl(app, &State::CwAlertOn); }
void ToggleLog(App& app) { ToggleControl(app, &State::LogOn); }
void ToggleBeaconsOnly(App& app) { ToggleControl(app, &State::BeaconsOnly); }

void ReinitTnc(App& app) { InitTnc(app, app.st.ViaPath); }

// SaveBackup takes no name, so the stamped one is put in BackupName first.
void SaveDatedBackup(App& app) {
  app.st.BackupName = "BK" + FileStamp(app) + ".BK";
  SaveBackup(app);
}

void EnterTerminal(App& app) {
  app.st.StatusText = "Entering COMMAND mode...";
  TerminalMode(app);
}

// These tests read the state at the moment they are called, so an action run earlier for the same
// key can change their answer.
bool OnLatest(const App& app) { return app.st.CurrentScreen == "LATEST"; }
bool OnPosits(const App& app) { return app.st.CurrentScreen == "POSITS"; }
bool OnMap(const App& app) { return app.st.CurrentScreen == "MAP"; }
// Lets Ins through with nothing hooked as long as the own position is unset; CorrectHooked then
// uses HookedIndex as it stands.
bool HookedOrUnset(const App& app) { return app.st.Hooked || app.st.OwnPositionUnset; }
bool IsHooked(const App& app) { return app.st.Hooked; }

// `step` counts entries, not pages, and the sum is not limited here. PagePosits does the same for
// the other list, with its own LastKey.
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

// A larger range shows more of the map, so a factor above 1 zooms out: 64 becomes 128 with 2, and
// 8 with 0.125. The table's factors are powers of two, so the multiplication adds no rounding
// error and opposite keys cancel.
void Zoom(App& app, double factor) {
  app.st.ViewRange = static_cast<float>(app.st.ViewRange * factor);
  CentreOnCursor(app);
}

// CorrectPosition is given no index, so the hooked one is copied to CurrentPosit. This also moves
// the place from which + and - step on.
void CorrectHooked(App& app) {
  app.st.CurrentPosit = app.st.HookedIndex;
  CorrectPosition(app);
}

// The table runs this only while IsHooked holds, which is what makes HookedIndex meaningful. The
// redraw is needed because the deleted station's symbol is already in the page's pixels.
void DeleteHooked(App& app) {
  DeletePosit(app, app.st.HookedIndex);
  RedrawMap(app);
}

// Centre and range are restored together before the single redraw; the cursor stays where it was.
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

// Tags can be added to the page as it stands, but taking them off needs a whole redraw, since the
// page keeps only pixels and not what lay beneath them.
void ToggleCities(App& app) {
  app.st.CitiesOn = !app.st.CitiesOn;
  if (app.st.CitiesOn) {
    DrawCityTags(app);
  } else {
    RedrawMap(app);
  }
  ShowControls(app);
}

// For flags that PlotStation itself reads. Switching one on only needs the stations plotted again
// over the map, where the circles fall on the same pixels; switching it off needs the redraw to
// remove what was drawn.
void ToggleLayerAndPlot(App& app, bool State::*flag) {
  app.st.*flag = !(app.st.*flag);
  if (app.st.*flag) {
    PlotStations(app);
  } else {
    RedrawMap(app);
  }
  ShowControls(app);
}

void ToggleTags(App& app) { ToggleLayerAndPlot(app, &State::TagsOn); }
void ToggleLeaders(App& app) { ToggleLayerAndPlot(app, &State::LeadersOn); }

// The map layers redraw the map without them, or with them.
void ToggleMapLayer(App& app, bool State::*flag) {
  app.st.*flag = !(app.st.*flag);
  RedrawMap(app);
  ShowControls(app);
}

void ToggleLines(App& app) { ToggleMapLayer(app, &State::LinesOn); }
void ToggleRoads(App& app) { ToggleMapLayer(app, &State::RoadsOn); }
void ToggleWater(App& app) { ToggleMapLayer(app, &State::WaterOn); }

// A click on the map moves the cursor there; the click is taken out of
// WorkText first, as no command is to see it.
void ClickOnMap(App& app) {
  // The parse must come before the clear, as the click's pixel position is held in WorkText.
  PagePointer pointer;
  ParsePointerKey(app.st.WorkText, &pointer);
  app.st.WorkText.clear();
  MoveCursorToPixel(app, pointer.x, pointer.y);
}

// A double click also hooks what is there, as Return does.
void DoubleClickOnMap(App& app) {
  // The click goes first, so that the cursor is in place and WorkText is empty when the Return is
  // dispatched. That nested dispatch finds the "\r" row for the map and runs HookAtCursor.
  ClickOnMap(app);
  DispatchKeyText(app, "\r");
}

// Only shows a notice; no list is changed. The text is 75 characters long, so from column 1 it
// stays within the 80 columns.
void PurgeNotReady(App& app) {
  app.scr.Clear();
  app.scr.PrintAt(22, 1, "Purge not yet ready.  Use O to re-Order the LATEST list and then Hook & Del");
}

using enum KeyStage;
using enum KeyFlow;

// Rows with a test must stand above the row for the same key without one. PgDn on the LATEST
// screen meets PageLatestDown, moves 18 entries and stops there; on the map both list tests fail
// and the key reaches RangeDown, which halves the range. Put RangeDown first and paging a list
// would change the range as well. The stage is part of the key: 'A', Ctrl-A and Alt-A are three
// separate rows. A null test means that the row applies on every screen.
constexpr KeyEntry kKeyTable[] = {
    // A click moves the cursor on the map; elsewhere it does nothing.
    {kPointer, 'M', "MoveCursorToPixel", OnMap, ClickOnMap, kGoOn},
    {kPointer, 'D', "MoveCursorToPixel", OnMap, DoubleClickOnMap, kGoOn},

    // One Enter action at most: each may change the screen the next tests.
    {kEnter, '\r', "HookAtCursor", OnMap, HookAtCursor, kStop},
    {kEnter, '\r', "LatestMenu", OnLatest, LatestMenu, kStop},
    {kEnter, '\r', "PositMenu", OnPosits, PositMenu, kStop},

    {kChar, 'A', "AllScreen", nullptr, ShowAllScreen, kGoOn},
    {kChar, 'B', "ShowBeaconText", nullptr, ShowBeaconText, kGoOn},
    {kChar, 'D', "DeadReckon", nullptr, DeadReckon, kGoOn},
    {kChar, 'E', "EraseOutgoingMessage", nullptr, EraseOutgoingMessage, kGoOn},
    {kChar, 'G', "DrawGrid", nullptr, DrawGrid, kGoOn},
    {kChar, 'L', "ShowLatest", nullptr, ShowLastLatestPage, kGoOn},
    {kChar, 'J', "ReducedMap", nullptr, ReducedMap, kGoOn},
    {kChar, 'P', "ShowPosits", nullptr, ShowPosits, kGoOn},
    {kChar, 'F', "ShowLatestFull", nullptr, ShowLastLatestPage, kGoOn},
    {kChar, 'C', "ShowControls", nullptr, ShowControls, kGoOn},
    {kChar, 'Q', "QuitCommand", nullptr, QuitCommand, kGoOn},
    {kChar, 'H', "HelpPage", nullptr, ShowHelpPage, kGoOn},
    {kChar, '?', "HelpPage", nullptr, ShowHelpPage, kGoOn},
    {kChar, 'I', "InfoScreen", nullptr, ShowInfoScreen, kGoOn},
    {kChar, 'K', "KillMessage", nullptr, KillMessage, kGoOn},
    {kChar, 'M', "SendMessage", nullptr, SendAndShowMessage, kGoOn},
    {kChar, 'O', "OrderLatest", nullptr, OrderAndShowLatest, kGoOn},
    {kChar, ' ', "FullMap", nullptr, FullMap, kGoOn},
    {kChar, '#', "MarkedMap", nullptr, MarkedMap, kGoOn},
    {kChar, 'R', "DrawRangeRings", nullptr, DrawRangeRings, kGoOn},
    {kChar, 'S', "ComposeMessage", nullptr, ComposeMessage, kGoOn},
    {kChar, 'T', "TransmitNow", nullptr, TransmitNow, kGoOn},
    {kChar, 'U', "FreeCursor", nullptr, FreeCursor, kGoOn},
    {kChar, 'W', "WhenHeard", nullptr, ShowWhenHeard, kGoOn},
    {kChar, 'X', "BearingLines", nullptr, BearingLines, kGoOn},
    // K-55: on every screen, not the map alone, as the DOS version had it.
    {kChar, '+', "NextStation", nullptr, NextStation, kGoOn},
    {kChar, '-', "PreviousStation", nullptr, PreviousStation, kGoOn},
    {kChar, '6', "CursorFastEast", nullptr, CursorFastEast, kGoOn},
    {kChar, '4', "CursorFastWest", nullptr, CursorFastWest, kGoOn},
    {kChar, '8', "CursorFastNorth", nullptr, CursorFastNorth, kGoOn},
    {kChar, '2', "CursorFastSouth", nullptr, CursorFastSouth, kGoOn},

    {kControl, CtrlCode('A'), "ToggleAutoDisplay", nullptr, ToggleAutoDisplay, kGoOn},
    {kControl, CtrlCode('C'), "ConfigCommand", nullptr, ConfigCommand, kGoOn},
    {kControl, CtrlCode('F'), "EnterOwnPosition", nullptr, EnterOwnPosition, kGoOn},
    {kControl, CtrlCode('I'), "InitTnc", nullptr, ReinitTnc, kGoOn},  // Tab
    {kControl, CtrlCode('L'), "ReloadBackup", nullptr, ReloadBackup, kGoOn},
    {kControl, CtrlCode('P'), "SendPing", nullptr, SendPing, kGoOn},
    {kControl, CtrlCode('Q'), "SendQuery", nullptr, SendQuery, kGoOn},
    {kControl, CtrlCode('R'), "TrackReplay", nullptr, TrackReplay, kGoOn},
    {kControl, CtrlCode('S'), "SaveBackup", nullptr, SaveDatedBackup, kGoOn},
    {kControl, CtrlCode('T'), "TerminalMode", nullptr, EnterTerminal, kGoOn},
    {kControl, CtrlCode('U'), "ToggleObjects", nullptr, ToggleObjects, kGoOn},
    {kControl, CtrlCode('V'), "ChangePath", nullptr, ChangePath, kGoOn},
    {kControl, CtrlCode('W'), "ToggleCwAlert", nullptr, ToggleCw, kGoOn},
    {kControl, CtrlCode('X'), "ToggleXmt", nullptr, ToggleXmt, kGoOn},
    {kControl, CtrlCode('Z'), "ClearLists", nullptr, ClearLists, kGoOn},

    // On the list screens PgUp and PgDn page the list and leave the range.
    {kExtended, kScanPgUp, "PageLatestUp", OnLatest, [](App& app) { PageLatest(app, -18); }, kStop},
    {kExtended, kScanPgDn, "PageLatestDown", OnLatest, [](App& app) { PageLatest(app, 18); }, kStop},
    {kExtended, kScanPgUp, "PagePositsUp", OnPosits, [](App& app) { PagePosits(app, -18); }, kStop},
    {kExtended, kScanPgDn, "PagePositsDown", OnPosits, [](App& app) { PagePosits(app, 18); }, kStop},
    {kExtended, kScanPgUp, "RangeUp", nullptr, [](App& app) { Zoom(app, 2); }, kGoOn},
    {kExtended, kScanPgDn, "RangeDown", nullptr, [](App& app) { Zoom(app, 0.5); }, kGoOn},
    {kExtended, kScanCtrlPgUp, "RangeUp8", nullptr, [](App& app) { Zoom(app, 8); }, kGoOn},
    {kExtended, kScanCtrlPgDnUpperCased, "RangeDown8", nullptr, [](App& app) { Zoom(app, 0.125); }, kGoOn},
    {kExtended, kScanHome, "CentreOnCursor", nullptr, CentreOnCursor, kGoOn},
    {kExtended, kScanRight, "CursorEast", nullptr, CursorEast, kGoOn},
    {kExtended, kScanLeft, "CursorWest", nullptr, CursorWest, kGoOn},
    {kExtended, kScanUp, "CursorNorth", nullptr, CursorNorth, kGoOn},
    {kExtended, kScanDown, "CursorSouth", nullptr, CursorSouth, kGoOn},
    {kExtended, kScanIns, "CorrectPosition", HookedOrUnset, CorrectHooked, kGoOn},
    {kExtended, kScanDel, "DeletePosit", IsHooked, DeleteHooked, kGoOn},
    {kExtended, kScanEnd, "HomeView", nullptr, HomeView, kGoOn},
    {kExtended, AltScanCode('A'), "AddStation", OnMap, AddAtCursor, kGoOn},
    {kExtended, AltScanCode('B'), "EnterBeaconText", nullptr, EnterBeaconText, kGoOn},
    {kExtended, AltScanCode('C'), "ToggleCities", nullptr, ToggleCities, kGoOn},
    {kExtended, AltScanCode('D'), "AddTypedStation", nullptr, AddTypedStation, kStop},
    {kExtended, AltScanCode('G'), "ToggleLog", nullptr, ToggleLog, kGoOn},
    {kExtended, AltScanCode('M'), "DrawMapBoxes", nullptr, DrawMapBoxes, kGoOn},
    {kExtended, AltScanCode('O'), "ToggleBeaconsOnly", nullptr, ToggleBeaconsOnly, kGoOn},
    {kExtended, AltScanCode('P'), "PurgeNotReady", nullptr, PurgeNotReady, kGoOn},
    {kExtended, AltScanCode('T'), "ToggleTags", nullptr, ToggleTags, kGoOn},
    {kExtended, AltScanCode('L'), "ToggleLeaders", nullptr, ToggleLeaders, kGoOn},
    // The map layers end the dispatch: a station hooked on the map stays
    // hooked when they are switched from another screen.
    {kExtended, AltScanCode('N'), "ToggleLines", nullptr, ToggleLines, kReturn},
    {kExtended, AltScanCode('R'), "ToggleRoads", nullptr, ToggleRoads, kReturn},
    {kExtended, AltScanCode('W'), "ToggleWater", nullptr, ToggleWater, kReturn},
    {kExtended, AltScanCode('S'), "ShowStationStatus", nullptr, ShowStationStatus, kGoOn},
};

}  // namespace

// The span points into the constant table, which lasts as long as the program, so callers may keep
// it.
std::span<const KeyEntry> KeyTable() { return kKeyTable; }

}  // namespace zolt
