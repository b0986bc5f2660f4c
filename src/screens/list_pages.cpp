#include "screens/list_pages.h"

#include <algorithm>
#include <string>

#include "core/records.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kFirstEntryRow = 6;
constexpr int kMarkerRadius = 4;

// The first entry shown goes no lower than 0 and no higher than leaves a
// full page ending on the last entry. Returns the last entry shown.
int ClampPage(int& page, int count, int page_size) {
  if (page < 0) page = 0;
  int last = page + page_size;
  if (last > count) {
    last = count;
    page = count - page_size;
    if (page < 0) page = 0;
  }
  return last;
}

// "Pg 2 of 3 " at row 5, column 69, only when the list is longer than a page.
void ShowPageIndicator(App& app, int page, int count, int page_size) {
  if (count <= page_size) return;
  const int number = Floor(static_cast<double>(page + page_size - 2) / page_size) + 1;
  const int pages = Floor(static_cast<double>(count) / page_size) + 1;
  // K-91: over the dash row; the last page of a 17-station list still reads "Pg 1 of 2", as on DOS.
  app.scr.PrintAt(5, 69, "Pg" + NumItem(number) + "of" + NumItem(pages));
}

void PlaceMarker(App& app) {
  State& st = app.st;
  st.ListCursorX = 75;
  st.ListCursorY = 62 * st.TextYScale;
  DrawListMarker(app);
}

}  // namespace

void DrawListMarker(App& app) {
  State& st = app.st;
  app.scr.Circle(st.ListMarkX, st.ListMarkY, kMarkerRadius, 0);
  st.ListMarkX = st.ListCursorX;
  st.ListMarkY = st.ListCursorY;
  app.scr.Circle(st.ListMarkX, st.ListMarkY, kMarkerRadius, 14);
}

void ShowLatest(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  scr.FilledBox(0, 0, 639, 32 * st.TextYScale, 2);
  scr.PrintAt(2, 5, " LATEST BCNS time of latest receipt ");
  scr.PrintAt(2, 54, " Hook with cursr & Enter ");
  scr.PrintAt(4, 1, "UNIT      RECVED BEACON TEXT                (Use F key to see full length lines)");
  scr.PrintAt(5, 1, "--------  ------ ---------------------------------------------------------------");
  st.MessagesShown = false;
  st.CurrentScreen = "LATEST";
  PlaceMarker(app);

  const int count = std::clamp(st.LatestCount, 0, LatestMax);
  const int last = ClampPage(st.LatestPage, count, st.LatestPageSize);
  const bool full = st.LastKey == "F";
  scr.Locate(kFirstEntryRow, 1);
  for (int i = st.LatestPage; i <= last; ++i) {
    const Record128& line = st.LatestList[i];
    scr.Print(ScreenText(full ? line.Trimmed() : RTrim(line.Cols(1, 80))));
    scr.NewLine();
  }
  ShowPageIndicator(app, st.LatestPage, count, st.LatestPageSize);
}

void ShowPosits(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.MessagesShown = false;
  st.CurrentScreen = "POSITS";
  scr.FilledBox(0, 0, 639, 32 * st.TextYScale, 3);
  scr.PrintAt(2, 5, " POSITS at time of first receipt ");
  scr.PrintAt(2, 54, " Hook with cursr & Enter ");
  scr.PrintAt(4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  scr.PrintAt(5, 1, "--------- ------ ------- -------- --------- --- --- ---------------------------");
  PlaceMarker(app);

  const int count = std::clamp(st.PositCount, 0, PositMax);
  const int last = ClampPage(st.PositPage, count, st.PositPageSize);
  scr.Locate(kFirstEntryRow, 1);
  for (int i = st.PositPage; i <= last; ++i) {
    const Record80& record = st.PositList[i];
    // Column 10 is always a blank; its place carries the mark.
    scr.Print(ScreenText(record.Cols(1, 9) + (st.PositMarks[i] != 0 ? "#" : " ") + record.Cols(11, 80)));
    scr.NewLine();
  }
  ShowPageIndicator(app, st.PositPage, count, st.PositPageSize);

  scr.PrintAt(23, 1, " (!) fixed site,   (@) on-air posits,   (#) marked for special display using #");
  scr.PrintAt(24, 1, " (*) reported objects (purple),    (+) marked for Xmting if UPLINK on (yellow)");
  const int ch = st.CharHeight;
  scr.Box(0, 22 * ch, 639, 24 * ch - 1, 14);
  // The key that led here (the "#" of the POSITS menu, say) has done its
  // work and must not be taken as a command again.
  st.WorkText.clear();
}

void OrderLatest(App& app, int count, int hour_columns) {
  State& st = app.st;
  app.scr.Clear();
  app.scr.PrintAt(1, 1, "Ordering LATEST list with oldest first...");
  count = std::min(count, LatestMax);
  hour_columns = std::min(hour_columns, HourSlots);
  for (int i = 1; i <= count; ++i) {
    // K-93: an exchange sort, as the DOS version did; it can reorder equal times.
    for (int j = i + 1; j <= count; ++j) {
      if (!(st.LatestList[j].Cols(11, 16) < st.LatestList[i].Cols(11, 16))) continue;
      std::swap(st.LatestList[i], st.LatestList[j]);
      for (int h = 0; h <= hour_columns; ++h) std::swap(st.HeardCounts[h][i], st.HeardCounts[h][j]);
    }
  }
}

}  // namespace zolt
