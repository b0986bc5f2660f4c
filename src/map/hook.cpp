#include "map/hook.h"

#include <cmath>
#include <string>

#include "core/records.h"
#include "map/view.h"
#include "platform/keys.h"
#include "platform/prompt.h"
#include "plot/plot.h"
#include "screens/all.h"
#include "screens/list_pages.h"
#include "stations/lists.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr double kHookRadius = 20;
constexpr int kHookColour = 12;    // light red
constexpr int kPromptColour = 11;  // light cyan: packet handling waits
// The menus and the off-screen question give up after this long without a
// key; the answer is then no key at all.
// D-101: the menus and the off-screen question give up after 30 seconds without a key.
constexpr double kMenuWaitSeconds = 30;

void EraseHookCircle(App& app) { app.scr.Circle(app.st.HookX, app.st.HookY, kHookRadius, 0); }

std::string MenuKey(App& app) { return Upper(WaitForKeyFor(app.pf, kMenuWaitSeconds)); }

bool InPositList(const State& st, int index) { return index >= 0 && index <= st.PositCount && index <= PositMax; }

// The list entry under the row marker: the marker starts one row above the
// first entry shown.
int EntryUnderMarker(const State& st, int page) {
  return page - 1 + Floor((st.ListCursorY - 62 * st.TextYScale + 2) / static_cast<float>(st.CharHeight));
}

void RestartObjectSchedule(App& app) {
  State& st = app.st;
  if (!st.ObjectsOn) return;
  st.ObjectPeriod = 0;
  st.NextObjectTime = static_cast<float>(app.pf.Clock());
}

}  // namespace

void ShowOnMap(App& app) {
  State& st = app.st;
  LoadStation(app, st.CurrentPosit);
  if (st.StationLat != 0 && st.StationLon != 0) {
    st.MapCenterLat = st.StationLat;
    st.MapCenterLon = st.StationLon;
  }
  RedrawMap(app);
  Hook(app);
}

namespace {

// "+" or "-" found a station outside the part of the map shown: the
// operator may have the map redrawn around it.
void AskOffScreen(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  // K-54: three columns shorter than the hook line under it, whose last stars stay.
  scr.PrintAt(
      25, 1,
      "*****|  THIS STATION " + ScreenText(Pad(st.StationCall, 9)) + "IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*****");
  scr.Box(0, TopOfRow(st, 25), 639, BottomOfRow(st, 25), kPromptColour);
  if (MenuKey(app) == "Y") {
    st.MapCenterLat = st.StationLat;
    st.MapCenterLon = st.StationLon;
    st.ViewRange *= 2;
    RedrawMap(app);
  }
  scr.PrintAt(25, 1, Spaces(79));
}

}  // namespace

void HookAtCursor(App& app) {
  State& st = app.st;
  st.CurrentPosit = -1;
  const float tolerance = st.ViewRange * 0.0008f;
  for (int i = 0; i <= st.PositCount && i <= PositMax; ++i) {
    LoadStation(app, i);
    if (std::fabs(st.StationLat - st.CursorLat) < tolerance && std::fabs(st.StationLon - st.CursorLon) < tolerance) {
      st.CurrentPosit = i;
      break;
    }
  }
  if (st.CurrentPosit >= 0) {
    Hook(app);
    return;
  }
  st.Hooked = false;
  app.scr.PrintAt(22, 1, "No CONTACT found..." + Spaces(60));
  EraseHookCircle(app);
}

void Hook(App& app) {
  State& st = app.st;
  st.Hooked = true;
  st.HookedIndex = st.CurrentPosit;
  ShowHooked(app);
}

void ShowHooked(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  LoadStation(app, st.CurrentPosit);
  if (st.StationLat != 0 || st.StationLon != 0) {
    st.CursorLat = st.StationLat;
    st.CursorLon = st.StationLon;
  } else {
    st.CursorLat = st.MapCenterLat;
    st.CursorLon = st.MapCenterLon;
  }
  DrawCursor(app);
  EraseHookCircle(app);
  st.HookX = st.CursorX;
  st.HookY = st.CursorY;
  scr.Circle(st.HookX, st.HookY, kHookRadius, kHookColour);

  const bool in_table = st.CurrentPosit >= 0 && st.CurrentPosit < static_cast<int>(st.PositList.size());
  const Record80 record = in_table ? st.PositList[static_cast<size_t>(st.CurrentPosit)] : Record80();
  // K-54: printed over what row 22 held, as the DOS version did; the end of a longer text stays.
  scr.PrintAt(22, 1, "Hooked " + ScreenText(record.Cols(1, 9)));
  scr.Box(0, TopOfRow(st, 22), 128, TopOfRow(st, 23), kHookColour);
  // The rows are printed whole, so that a shorter record leaves nothing of
  // the one hooked before.
  // D-62: rows 23 and 24 at their full width, so nothing of the station hooked before stays.
  scr.PrintAt(23, 1, "Pos:" + ScreenText(Left(record.From(18), 76)));

  LatestOfPosit(app);
  // A station with no LATEST line (an object) leaves no other station's
  // beacon under its own position.
  scr.PrintAt(24, 1,
              st.CurrentLatest >= 0
                  ? "Bcn:" + ScreenText(Left(st.LatestList[static_cast<size_t>(st.CurrentLatest)].From(18), 75))
                  : Spaces(79));
  scr.Box(0, TopOfRow(st, 23), 639, BottomOfRow(st, 24), kHookColour);
  scr.PrintAt(25, 1, "*****|  Move cursor then INS key to re-position   |   DEL key to delete  |*****");
  scr.Box(0, TopOfRow(st, 25), 639, BottomOfRow(st, 25), 14);
}

void CycleStation(App& app) {
  State& st = app.st;
  if (st.CurrentPosit > st.PositCount) st.CurrentPosit = 0;
  if (st.CurrentPosit < 0) st.CurrentPosit = st.PositCount;
  LoadStation(app, st.CurrentPosit);
  // A record without a position hooks nothing; the next step goes on from it.
  if (st.StationLat == 0 || st.StationLon == 0) return;
  Hook(app);
  if (std::fabs(st.MapCenterLon - st.StationLon) > st.ViewRange / 38 ||
      std::fabs(st.MapCenterLat - st.StationLat) > st.ViewRange / 55) {
    AskOffScreen(app);
  }
}

void LatestMenu(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Locate(25, 1);
  st.CurrentLatest = EntryUnderMarker(st, st.LatestPage);
  if (st.CurrentLatest < 1 || st.CurrentLatest > st.LatestCount) return;
  scr.PrintAt(25, 1, "***| RETURN=cancl | SPC=show map | A=show all | INS=create pos | DEL=delete |***");
  scr.Box(0, TopOfRow(st, 25), 638, BottomOfRow(st, 25), kPromptColour);
  const std::string key = MenuKey(app);
  if (key == ExtendedKey(kScanDel)) {
    DeleteLatest(app, st.CurrentLatest);
    return;
  }
  PositOfLatest(app);
  const bool has_posit = st.CurrentPosit >= 0;
  const bool ins = key == ExtendedKey(kScanIns);
  if ((key == " " || ins) && has_posit) {
    ShowOnMap(app);
  } else if (key == "A") {
    ShowAllForLatest(app);
  } else if (ins) {
    // CallField holds the LATEST line's key: the new record is a
    // placeholder without a position, to be placed with Ins on the map.
    AddPosit(app);
    RedrawMap(app);
    Hook(app);
  } else {
    // D-102: any other key closes the menu and does nothing more.
    st.WorkText = "l";
  }
}

void PositMenu(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  st.CurrentPosit = EntryUnderMarker(st, st.PositPage);
  if (!InPositList(st, st.CurrentPosit)) return;
  LoadStation(app, st.CurrentPosit);
  const bool own_object = st.StationKind == kKindOwn;
  scr.PrintAt(25, 1,
              std::string("***|  SPC = show on map  |  # = Mark  |  DEL = delete ") +
                  (own_object ? "|  S = stop xmting  |***" : "|  X = begin XMTing  |***"));
  scr.Box(0, TopOfRow(st, 25), 630, BottomOfRow(st, 25), kPromptColour);
  const std::string key = MenuKey(app);
  Record80& record = st.PositList[static_cast<size_t>(st.CurrentPosit)];
  if (key == " ") {
    ShowOnMap(app);
  } else if (key == ExtendedKey(kScanDel)) {
    DeletePosit(app, st.CurrentPosit);
  } else if (key == "X") {
    record.SetCols(kKindColumn, std::string(1, kKindOwn));
    RestartObjectSchedule(app);
    ShowPosits(app);
  } else if (key == "S" && own_object) {
    // D-102: "S" on a record that is not an own object does nothing.
    record.SetCols(kKindColumn, std::string(1, kKindObject));
    st.WorkText.clear();
    ShowPosits(app);
  } else if (key == "#") {
    int& mark = st.PositMarks[static_cast<size_t>(st.CurrentPosit)];
    mark = mark != 0 ? 0 : -1;
    ShowPosits(app);
  } else {
    scr.PrintAt(25, 1, Spaces(79));
  }
}

void DeletePosit(App& app, int index) {
  State& st = app.st;
  st.WorkText = "p";
  st.Hooked = false;
  // D-76
  // Entry 0 is the own position, which the position sends and the own
  // beacon rely on; it is corrected (Ins, Ctrl-F), never deleted.
  if (index < 1 || index > st.PositCount) return;
  --st.PositCount;
  for (int k = index; k <= st.PositCount; ++k) st.PositList[k] = st.PositList[k + 1];
  // A fix waiting to be logged goes with its record, or follows it up.
  if (st.PendingFixIndex == index) {
    st.PendingFixIndex = 0;
  } else if (st.PendingFixIndex > index) {
    --st.PendingFixIndex;
  }
}

void DeleteLatest(App& app, int index) {
  State& st = app.st;
  st.WorkText = "l";
  // Entry 0 is the own beacon line, the text that goes on the air.
  if (index < 1 || index > st.LatestCount) return;
  --st.LatestCount;
  const int columns = st.HourColumn < HourSlots ? st.HourColumn : HourSlots;
  // K-67: the vacated last row keeps its hour counts, which the next station there inherits.
  for (int k = index; k <= st.LatestCount; ++k) {
    st.LatestList[k] = st.LatestList[k + 1];
    for (int h = 1; h <= columns; ++h) st.HeardCounts[h][k] = st.HeardCounts[h][k + 1];
  }
}

}  // namespace zolt
