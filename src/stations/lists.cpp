#include "stations/lists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "files/logs.h"
#include "messages/morse.h"
#include "stations/navigation.h"
#include "stations/parser.h"
#include "stations/records.h"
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

uint64_t FirstEight(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// "NewBcn:" and the beacon's text on row 24, boxed. When nothing has
// changed the row since this drew it last, only the cells whose character
// differs are printed again, and the box's sides drawn again over them:
// the other cells, the box's ends and the sides over them are as the whole
// drawing would leave them.
void ShowNewBeaconBox(App& app, std::string_view text) {
  constexpr int kRow = 24, kTextColumn = 8, kColour = 10;
  Screen& scr = app.scr;
  App::NewBeaconRow& shown = app.new_beacon_row;
  const int ch = app.st.CharHeight;
  const bool unchanged = shown.drawn && shown.changes == scr.RowChanges(kRow) && shown.colour == scr.TextColour() &&
                         shown.char_height == ch;
  if (!unchanged) {
    scr.PrintAt(kRow, 1, "NewBcn:");
    scr.PrintBlanked(text);
    scr.Box(0, (kRow - 1) * ch, 639, kRow * ch - 1, kColour);
    shown.text.assign(text);
  } else {
    // The cells from the first that differs to the last, in one run. The
    // texts are compared as they came: a line end shown as a blank only
    // prints that blank again.
    std::string& was = shown.text;
    if (was.size() < text.size()) was.resize(text.size(), ' ');
    size_t first = 0, end = text.size();
    while (first + 8 <= end && FirstEight(was.data() + first) == FirstEight(text.data() + first)) first += 8;
    while (first < end && was[first] == text[first]) ++first;
    while (end >= first + 8 && FirstEight(was.data() + end - 8) == FirstEight(text.data() + end - 8)) end -= 8;
    while (end > first && was[end - 1] == text[end - 1]) --end;
    if (first < end) {
      const int from = kTextColumn + static_cast<int>(first), to = kTextColumn + static_cast<int>(end) - 1;
      scr.PrintBlankedAt(kRow, from, text.substr(first, end - first));
      const double x1 = (from - 1) * 8, x2 = to * 8 - 1;
      scr.Line(x1, (kRow - 1) * ch, x2, (kRow - 1) * ch, kColour);
      scr.Line(x1, kRow * ch - 1, x2, kRow * ch - 1, kColour);
      was.replace(first, end - first, text.substr(first, end - first));
    }
    // The cursor where the whole drawing leaves it.
    scr.Locate(kRow, kTextColumn + static_cast<int>(text.size()));
    scr.dirty = true;
  }
  shown.drawn = true;
  shown.colour = scr.TextColour();
  shown.char_height = ch;
  shown.changes = scr.RowChanges(kRow);
}

}  // namespace

void FindLatest(App& app) {
  State& st = app.st;
  st.CurrentLatest = FindKey(st.LatestList, st.LatestCount, st.CallField);
  const int i = st.CurrentLatest;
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
    DropFirstCounts(st, LatestMax);
  }
  st.CurrentLatest = st.LatestCount;
  StoreStamped(st.LatestList[st.CurrentLatest], st, "NEW");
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
  // The own position is entry 0 for good, as the own beacon line is.
  if (i < 1 || i >= st.PositCount - kSteadyTail) return;
  MoveToEnd(st.PositList, i, st.PositCount);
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
  const std::string name = Upper(st.PositList[st.CurrentPosit].Cols(1, 4));
  if (name == "LEAD" || name == "PACK") st.PositMarks[st.CurrentPosit] = -1;
}

void UpdateBeaconText(App& app) {
  State& st = app.st;
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) return;
  Record128& line = st.LatestList[st.CurrentLatest];
  const std::string_view stored = RTrimView(line);
  st.SameText = EndsWith(stored, st.FrameText);
  const bool identification = Mid(st.WorkText, st.FromLen + 2, 3) == "ID:";
  const bool rewrite = !identification || EndsWith(stored, "NEW") || st.SameText;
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
    const int last = st.LatestCount < LatestMax ? st.LatestCount : LatestMax;
    for (int t = 1; t <= st.HourColumn && t < HourSlots; ++t)
      std::memmove(st.HeardCounts[t].data(), st.HeardCounts[t + 1].data(),
                   static_cast<size_t>(last + 1) * sizeof(st.HeardCounts[t][0]));
    --st.HourColumn;
  }
  SatnavWatchdog(app);
}

}  // namespace zolt
