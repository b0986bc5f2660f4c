#include "transmit/beacon_text.h"

#include "core/prompt_box.h"
#include "platform/prompt.h"
#include "stations/lists.h"
#include "text/text.h"

namespace zolt {

void ShowBeaconText(App& app) {
  const Record128& own = app.st.LatestList[0];
  Screen& scr = app.scr;
  scr.PrintAt(24, 1, "BText:" + own.Cols(18, 91));
  scr.PrintAt(25, 1, own.Cols(92, 128) + Spaces(42));
  const int ch = app.st.CharHeight;
  scr.Box(0, 23 * ch, 639, 25 * ch - 1, 10);
}

void EnterBeaconText(App& app) {
  State& st = app.st;
  ShowBeaconText(app);
  OpenPromptBox(app);
  st.WorkText = ReadWholeLine(app.pf, "Enter new BText...");
  st.LatestList[0] = st.MyCall + " " + st.NowStampSp + "@" + st.NowStamp + "/" + st.WorkText;
  LogAllLine(app, st.LatestList[0]);
  ShowBeaconText(app);
  st.BeaconPeriod = 0;
  st.NextBeaconTime = static_cast<float>(app.pf.Clock());
  st.CurrentLatest = 0;
  ShowNewBeacon(app);
}

}  // namespace zolt
