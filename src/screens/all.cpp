#include "screens/all.h"

#include <algorithm>
#include <string>

#include "core/records.h"
#include "platform/prompt.h"
#include "screens/controls.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kLinesPerPause = 18;
constexpr double kPauseSeconds = 20;
constexpr double kSecondsPerDay = 86400;
constexpr int kMaxHourColumnsShown = 23;

void ShowAllHeader(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.CurrentScreen = "ALL";
  scr.FilledBox(0, 0, 639, 4 + 3 * st.CharHeight, 12);
  scr.PrintAt(2, 5, "   ALL BEACONS ACCUMULATED SO FAR, SHOWN AT TIME OF FIRST RECEIPT   ");
  scr.PrintAt(5, 1, "UNIT      RECVED BEACON TEXT                      ");
  scr.PrintAt(6, 1, "--------  ------ -----------------------------------------------------------");
  if (!st.BeaconsOnly) {
    scr.PrintAt(3, 18, "While ALLPKTS is on, LOG is not updated");
  }
  scr.Locate(7, 1);
}

void PrintLine(App& app, const Record128& line) {
  app.scr.Print(ScreenText(line.Trimmed()));
  app.scr.NewLine();
}

// Seconds from `since` to now on the clock of the day, across midnight too.
double SecondsSince(App& app, double since) {
  double elapsed = app.pf.Clock() - since;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  return elapsed;
}

// The pause after each 18 lines: it ends with a key (which is discarded) or
// by itself 20 seconds after the pause timer was last set.
void PauseListing(App& app, double& timer) {
  State& st = app.st;
  Screen& scr = app.scr;
  // K-92: the line end after the pause line can scroll the page, as it did on DOS.
  scr.PrintAt(25, 1, "******  hit any key to continue  ******");
  scr.NewLine();
  scr.Box(0, 24 * st.CharHeight, 310, 25 * st.CharHeight - 1, 11);
  for (;;) {
    const double left = kPauseSeconds - SecondsSince(app, timer);
    // "More than 20 seconds": the pause lasts one hundredth beyond them.
    const std::string key = left >= 0 ? WaitForKeyFor(app.pf, left + 0.01) : app.pf.ReadKey();
    bool over = false;
    if (!key.empty()) {
      scr.PrintAt(25, 1, Spaces(40));
      over = true;
    }
    // D-97: the time since the timer counts over midnight, so the pause still ends.
    if (SecondsSince(app, timer) > kPauseSeconds) {
      timer = app.pf.Clock();
      over = true;
    }
    if (over) return;
  }
}

}  // namespace

void ShowAllScreen(App& app) {
  State& st = app.st;
  int counter = 0;
  double timer = app.pf.Clock();
  ShowAllHeader(app);
  const bool hooked = st.Hooked && st.CurrentPosit >= 0 && st.CurrentPosit <= st.PositCount;
  const int count = std::clamp(st.AllCount, 0, AllMax);
  for (int i = 1; i <= count; ++i) {
    const Record128& line = st.AllList[i];
    if (!hooked || line.Cols(1, 9) == st.PositList[st.CurrentPosit].Cols(1, 9)) PrintLine(app, line);
    if (++counter == kLinesPerPause) {
      PauseListing(app, timer);
      counter = 0;
    }
  }
  ShowControls(app);
}

void ShowAllForLatest(App& app) {
  State& st = app.st;
  ShowAllHeader(app);
  if (st.CurrentLatest < 0 || st.CurrentLatest > st.LatestCount) return;
  const std::string call = st.LatestList[st.CurrentLatest].Cols(1, 9);
  app.scr.PrintAt(2, 20, "  FROM  " + ScreenText(call));
  app.scr.Locate(7, 1);
  const int count = std::clamp(st.AllCount, 0, AllMax);
  for (int i = 1; i <= count; ++i)
    if (st.AllList[i].Cols(1, 9) == call) PrintLine(app, st.AllList[i]);
  app.scr.NewLine();
}

void ShowWhenHeard(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.Clear();
  st.CurrentScreen = "HISTO";
  scr.FilledBox(0, 0, 639, 46 * st.TextYScale, 4);
  scr.PrintAt(2, 5, " BEACONS - WHEN HEARD.   NUMBER RECEIVED PER HOUR FOR LAST 24 HOURS ");
  scr.PrintAt(6, 1, Spaces(70));
  scr.Locate(5, 1);
  const int newest = std::clamp(st.HourColumn, 0, HourSlots);
  const int oldest = std::max(1, newest - (kMaxHourColumnsShown - 1));
  std::string row = "Time(Hrs) ";
  for (int h = newest; h >= oldest; --h) row += Right(NumText(st.HeardCounts[h][0]), 2) + " ";
  scr.Print(row);
  scr.NewLine();
  scr.NewLine();
  const int count = std::clamp(st.LatestCount, 0, LatestMax);
  for (int i = 1; i <= count; ++i) {
    row = ScreenText(st.LatestList[i].Cols(1, 10));
    for (int h = newest; h >= oldest; --h) {
      const int heard = st.HeardCounts[h][i];
      row += heard != 0 ? Right(NumText(heard), 2) + " " : " . ";
    }
    scr.Print(row);
    scr.NewLine();
  }
  scr.NewLine();
}

}  // namespace zolt
