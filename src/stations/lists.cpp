#include "stations/lists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/records.h"
#include "files/logs.h"
#include "screens/list_pages.h"
#include "stations/morse.h"
#include "stations/navigation.h"
#include "text/text.h"

namespace zolt {
namespace {

// Entries among the last 16 of a list stay where they are when heard again,
// so that the page the operator is looking at does not shuffle.
constexpr int kSteadyTail = 16;
constexpr int kMaxHourColumns = 23;

using Counts = std::array<std::array<int16_t, LatestMax + 1>, HourSlots + 1>;

int InUseColumns(const State& st) { return st.HourColumn < HourSlots ? st.HourColumn : HourSlots; }

// Entries 2 to `last` of each hour column in use move down by one, into
// entries 1 to last-1: one move of plain counts a column.
void DropFirstCounts(State& st, int last) {
  Counts& c = st.HeardCounts;
  for (int h = 1; h <= InUseColumns(st); ++h)
    std::memmove(&c[h][1], &c[h][2], static_cast<size_t>(last - 1) * sizeof(c[h][0]));
}

// Moves entry `index` of a list to its end, the entries after it moving up
// by one.
template <typename List>
void MoveToEnd(List& list, int index, int count) {
  auto held = std::move(list[index]);
  std::move(list.begin() + index + 1, list.begin() + count + 1, list.begin() + index);
  list[count] = std::move(held);
}

// The lists' own entries are moved by their order alone.
template <typename T, size_t N>
void MoveToEnd(SlotTable<T, N>& list, int index, int count) {
  list.MoveToEnd(static_cast<size_t>(index), static_cast<size_t>(count));
}

template <typename T, size_t N>
int FindKey(const SlotTable<T, N>& list, int count, const std::string& call_field) {
  static_assert(SlotTable<T, N>::kKeyColumns == kKeyWidth);
  return list.Find(call_field, count);
}

// "NewBcn:" and the beacon's text on row 24, boxed. While nothing else
// has changed the row since this drew it, only the cells that differ are
// printed again, between the box's sides, which stay: the page ends as the
// whole drawing would leave it.
void ShowNewBeaconBox(App& app, std::string_view text) {
  constexpr int kRow = 24, kTextColumn = 8, kColour = 10;
  Screen& scr = app.scr;
  const int ch = app.st.CharHeight;
  RowPrinter& printer = app.new_beacon_row;
  if (printer.Shows(scr, kRow, kTextColumn) && app.new_beacon_height == ch) {
    // The box's sides are the top and bottom pixel rows of the row's cells.
    printer.Print(scr, kRow, kTextColumn, text, static_cast<uint16_t>(1u | 1u << (ch - 1)));
    return;
  }
  scr.PrintAt(kRow, 1, "NewBcn:");
  scr.PrintBlanked(text);
  scr.Box(0, (kRow - 1) * ch, 639, kRow * ch - 1, kColour);
  printer.Printed(scr, kRow, kTextColumn, text);
  app.new_beacon_height = ch;
}

}  // namespace

void FindLatest(App& app) {
  State& st = app.st;
  st.CurrentLatest = FindKey(st.LatestList, st.LatestCount, st.CallField);
  const int i = st.CurrentLatest;
  // D-70
  // The own beacon line is entry 0 for good: it is what goes on the air.
  if (i < 1 || i >= st.LatestCount - kSteadyTail) return;
  MoveToEnd(st.LatestList, i, st.LatestCount);
  // The counts go with their entries; the table has no spare entry to hold
  // the moving one's, but each hour column can be turned in place.
  for (int h = 1; h <= InUseColumns(st); ++h) MoveToEnd(st.HeardCounts[h], i, st.LatestCount);
  st.CurrentLatest = st.LatestCount;
}

void AddLatest(App& app) {
  State& st = app.st;
  st.StatusTag = "Add: ";
  ++st.LatestCount;
  if (st.LatestCount > LatestMax) {
    st.LatestCount = LatestMax;
    // The oldest entry goes round to the end, where the new line is stored
    // over it: one move of plain records.
    MoveToEnd(st.LatestList, 1, LatestMax);
    // K-63: row 80's counts are not cleared: the newcomer inherits them, as on DOS.
    DropFirstCounts(st, LatestMax);
  }
  st.CurrentLatest = st.LatestCount;
  // Nearly every line heard from a new station gives it its text at once:
  // the line "NEW" is written only for those that do not.
  st.LatestTextToCome = true;
}

void StoreNewLatest(App& app) {
  State& st = app.st;
  if (!st.LatestTextToCome) return;
  st.LatestTextToCome = false;
  if (st.CurrentLatest >= 0 && st.CurrentLatest <= st.LatestCount)
    StoreStamped(st.LatestList[st.CurrentLatest], st, "NEW");
}

bool LatestReadsNew(const State& st) {
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) return false;
  return st.LatestTextToCome || EndsWith(RTrimView(st.LatestList[st.CurrentLatest]), "NEW");
}

void LatestOfPosit(App& app) {
  State& st = app.st;
  if (st.CurrentPosit < 0 || st.CurrentPosit > st.PositCount) {
    st.CurrentLatest = -1;
    return;
  }
  st.CallField = st.PositList[st.CurrentPosit].Cols(1, 10);
  FindLatest(app);
}

void FindPosit(App& app) {
  State& st = app.st;
  st.CurrentPosit = FindKey(st.PositList, st.PositCount, st.CallField);
  const int i = st.CurrentPosit;
  // D-70
  // The own position is entry 0 for good, as the own beacon line is.
  if (i < 1 || i >= st.PositCount - kSteadyTail) return;
  // K-67: HookedIndex is not moved with the records, as on DOS.
  MoveToEnd(st.PositList, i, st.PositCount);
  // D-74
  // A fix waiting to be logged follows its record.
  if (st.PendingFixIndex == i) {
    st.PendingFixIndex = st.PositCount;
  } else if (st.PendingFixIndex > i) {
    --st.PendingFixIndex;
  }
  st.CurrentPosit = st.PositCount;
}

void PositOfLatest(App& app) {
  State& st = app.st;
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) {
    st.CurrentPosit = -1;
    return;
  }
  st.CallField = st.LatestList[st.CurrentLatest].Cols(1, 10);
  FindPosit(app);
}

void AddPosit(App& app) {
  State& st = app.st;
  st.StatusTag = "Add: ";
  ++st.PositCount;
  if (st.PositCount > PositMax) {
    st.PositCount = PositMax;
    MoveToEnd(st.PositList, 1, PositMax);
    if (st.PendingFixIndex > 0) --st.PendingFixIndex;  // a dropped record's fix is gone with it
  }
  st.CurrentPosit = st.PositCount;
  StorePlaceholderPosit(st.PositList[st.CurrentPosit], st);
  MarkLeaders(app);
}

void MarkLeaders(App& app) {
  State& st = app.st;
  if (st.CurrentPosit < 0 || st.CurrentPosit > PositMax + 1) return;
  // The name's first four columns in either case, compared in place.
  const std::string_view name = st.PositList[st.CurrentPosit].ColsView(1, 4);
  auto is = [name](const char* word) {
    for (size_t k = 0; k < 4; ++k)
      if ((name[k] & 0xDF) != word[k]) return false;
    return true;
  };
  if (is("LEAD") || is("PACK")) st.PositMarks[st.CurrentPosit] = -1;
}

void UpdateBeaconText(App& app) {
  State& st = app.st;
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) {
    st.LatestTextToCome = false;
    return;
  }
  Record128& line = st.LatestList[st.CurrentLatest];
  const bool added = st.LatestTextToCome;
  st.LatestTextToCome = false;
  bool reads_new;
  if (added) {
    // The entry's line as the line "NEW" would have been written.
    st.SameText = EndsWithJoined({st.CallField, st.NowStampSp, "NEW"}, st.FrameText);
    reads_new = true;
  } else {
    const std::string_view stored = RTrimView(line);
    st.SameText = EndsWith(stored, st.FrameText);
    reads_new = EndsWith(stored, "NEW");
  }
  const bool identification = MidView(st.WorkText, st.FromLen + 2, 3) == "ID:";
  // K-64: an ID frame with a new text changes nothing, yet the NewBcn notice below still shows.
  const bool rewrite = !identification || reads_new || st.SameText;
  if (rewrite) {
    StoreStamped(line, st, st.FrameText);
    if (st.BeaconsOnly && !st.SameText) {
      LogAllLine(app, line);
      AnnounceNew(app);
      st.StatusTag = "New: ";
      app.pf.Tone(1200, 3);
    }
  }
  ShowNewBeacon(app);
}

void ShowNewBeacon(App& app) {
  State& st = app.st;
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) return;
  const std::string_view line = st.LatestList[st.CurrentLatest];
  if (st.CurrentScreen == "LATEST") {
    int row = st.CurrentLatest - st.LatestPage + 6;
    if (row > 23 || row < 1) row = 24;
    if (row < 24 - st.InMessageCount - st.OutMessageCount || !st.MessagesShown) {
      app.scr.PrintBlankedAt(row, 1, LeftView(line, 79));
    }
  } else if (st.FullDisplay && !st.SameText) {
    ShowNewBeaconBox(app, LeftView(line, 72));
  }
}

void LogAllLine(App& app, std::string_view line) {
  State& st = app.st;
  if (st.AllCount >= AllMax) SaveBeaconLog(app);  // a full list is always cut back first
  ++st.AllCount;
  st.AllList[st.AllCount] = line;
  if (st.AllCount >= AllMax) SaveBeaconLog(app);
}

void AnnounceNew(App& app) {
  State& st = app.st;
  if (!st.CwAlertOn) return;
  ShowStatusLine(app);
  MorseAlert(app, "de " + st.AllList[st.AllCount].Trimmed(), st.MorseSpeed);
}

void HourlyStep(App& app) {
  State& st = app.st;
  if (st.HourColumn < HourSlots) ++st.HourColumn;
  st.HeardCounts[st.HourColumn][0] = static_cast<int16_t>(st.HourNumber);
  if (st.HourColumn > kMaxHourColumns) {
    // K-63: rows beyond LatestCount are not shifted.
    const int last = st.LatestCount < LatestMax ? st.LatestCount : LatestMax;
    for (int t = 1; t <= st.HourColumn && t < HourSlots; ++t)
      std::memmove(st.HeardCounts[t].data(), st.HeardCounts[t + 1].data(),
                   static_cast<size_t>(last + 1) * sizeof(st.HeardCounts[t][0]));
    --st.HourColumn;
  }
  SatnavWatchdog(app);
}

void ShowStatusLine(App& app) {
  State& st = app.st;
  // Built in one buffer kept from line to line, as it is done for every
  // line heard.
  thread_local std::string text;
  text.assign(st.StatusTag).append(st.WorkText);
  KeepLeft(&text, 80);
  LineEndsToBlanks(&text);  // what ScreenText does
  const int length = Length(text);
  // Row 25 cleared and the text printed over it, in one pass over the row;
  // the cursor ends after the text as it would. (Printing only the cells
  // that differ from the last line's costs more here than it saves: one
  // heard line differs from the next from its first columns on.)
  PadInPlace(&text, 80);
  app.scr.PrintPlainAt(25, 1, text);
  if (length < 80) app.scr.Locate(25, length + 1);
}

void ClearLists(App& app) {
  State& st = app.st;
  // K-34: the ALL list, the hour counts and the marks are kept; a mark stays with its row.
  for (int i = 1; i <= std::clamp(st.LatestCount, 0, LatestMax); ++i) st.LatestList[i] = Record128();
  for (int i = 1; i <= std::clamp(st.PositCount, 0, PositMax); ++i) st.PositList[i] = Record80();
  st.LatestCount = 0;
  st.PositCount = 0;
  st.PendingFixIndex = 0;  // its record is gone
  st.LastKey = "L";
  ShowLatest(app);
}

}  // namespace zolt
