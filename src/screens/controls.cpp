/*
 * Draws the row of switch settings and flips object sending; the toggle ends by redrawing the row,
 * so what is shown follows the state.
 */
#include "screens/controls.h"

#include "text/text.h"

namespace zolt {

void ShowControls(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.PrintAt(24, 1, st.AutoDisplayOn ? " ATO " : "     ");
  scr.Print(st.XmtOn ? "| XMT-ON " : "| xmtoff ");
  scr.Print(st.ObjectsOn ? "| UPLNK " : "| upoff ");
  scr.Print(st.LogOn ? "| LOG " : "| off ");
  scr.Print(st.BeaconsOnly ? "| BEACONS " : "| allpkts ");
  // Columns used so far: 5 + 9 + 8 + 6 + 10. The on and off texts of a switch are equally long, so
  // the sum holds either way.
  int width = 38;
  if (st.CwAlertOn) {
    scr.Print("| *CW* ");
    width += 7;
  }
  struct Layer {
    bool on;
    char letter;
  };
  const Layer layers[] = {{st.CitiesOn, 'C'}, {st.LeadersOn, 'L'}, {st.LinesOn, 'N'},
                          {st.RoadsOn, 'R'},  {st.TagsOn, 'T'},    {st.WaterOn, 'W'}};
  std::string on_text = "| ON=";
  std::string off_text = "| off=";
  for (const Layer& layer : layers) {
    if (layer.on) {
      on_text += layer.letter;
    } else {
      off_text += Lower(std::string(1, layer.letter));
    }
  }
  if (Length(on_text) > 5) {
    scr.Print(on_text + " ");
    width += 6;
  }
  if (Length(off_text) > 6) {
    scr.Print(off_text + " ");
    width += 7;
  }
  // The six letters stand in one group or the other.
  width += 6;
  scr.Print("| ");
  // The path field fills the row to column 80: with both letter groups and no CW part, width is 38
  // + 6 + 7 + 6 = 57, the bar takes 2 and the path 21.
  scr.Print(Pad(st.ViaPath, 78 - width));
  const int ch = st.CharHeight;
  scr.Box(0, 23 * ch, 630, 24 * ch - 1, 14);
}

void ToggleObjects(App& app) {
  State& st = app.st;
  if (st.LinkType != "TNC" && st.LinkType != "ModemOff") return;
  app.scr.Locate(24, 1);
  st.ObjectsOn = !st.ObjectsOn;
  if (st.ObjectsOn) {
    st.ObjectPeriod = 0;
    st.NextObjectTime = static_cast<float>(app.pf.Clock());
  }
  ShowControls(app);
}

}  // namespace zolt
