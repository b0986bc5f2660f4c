#include "screens/help.h"

#include <initializer_list>

#include "text/number.h"

namespace zolt {
namespace {

// One text per row from `row` down, each ending its row.
void PrintRows(Screen& scr, int row, std::initializer_list<const char*> lines) {
  scr.Locate(row, 1);
  for (const char* line : lines) {
    scr.Print(line);
    scr.NewLine();
  }
}

void HelpFrameTop(App& app) {
  app.scr.Clear();
  app.st.CurrentScreen = "HELP";
  app.scr.FilledBox(0, 0, 639, 17 * app.st.TextYScale, 14);
}

void HelpFrameBottom(App& app) { app.scr.Box(0, 0, 638, 25 * app.st.CharHeight - 1, 15); }

void HelpPageOne(App& app) {
  State& st = app.st;
  Screen& scr = app.scr;
  scr.PrintAt(1, 7, " HELP SCREEN ZOLT version " + st.VersionText);
  scr.NewLine();
  PrintRows(scr, 3,
            {
                " A - All bcns   G - Grid        L - Latest Bcns  P - Posits      T - Txmt now!",
                " B - BEACON txt H - Help (or ?) M - Msgs & xmt   Q - Quit        U - Unhook",
                " C - Controls   I - Info        N - Nav Charts   R - Rnge rings",
                " D - DeadReckon J - Just WX stn O - Order Latst  S - Send msg    W - When heard",
                " E - Erase Send K - Kill msgs                                    X - cross fiX",
                "",
                " CONTROL CHARACTERS                  ALT CHARACTERS        MAP ON/OFF FEATURES",
                " ^C - Config chng^P - Ping Digi      alt A - Add station   alt C - Cities on/off",
                " ^L - Load File  ^S - Save file      alt B - alter Btext   alt L - Leadrs on/off",
                " ^R - Replay     ^U - Uplink on/off  alt D - Dirct LL inpt alt N - liNes  on/off",
                " ^X - XMT on/off ^Z - Zero memory    alt O - Other Pkts    alt R - Roads  on/off",
                " ^I - Init TNC   ^Q - Query ZOLT     alt M - Map borders   alt T - Tags   on/off",
                " ^V - Via DIGI   ^T - Talk to TNC    alt S - Status        alt W - Water  on/off",
                " ^F - Fix Posit  ^W - CW new msgs    alt P - Purge >24hrs  alt G - loG file o/of",
                "",
                " SpaceBar or (#)-  Display MAP  (# key displays only marked stations.  See P)",
            });
  scr.Print(" Arrow Keys     -  Move cursor. ");
  // The faster cursor needs the numeric keypad of the EGA machines.
  if (st.DisplayType == "EGA") scr.Print("(use Shift with NumLock off to move faster)");
  scr.NewLine();
  PrintRows(scr, 20,
            {
                " Home           -  Home screen center to the cursor coordinates",
                " PgUp, PgDn     -  Change range scale by factor of 2 (CTRL-PgUp/Dn for 8)",
                " End            -  Redraw map to last saved position",
                " Return or (+/-)-  Hook station  (+/- cycles through all stations in order)",
            });
  scr.PrintAt(24, 55, "  Free Memory: " + NumItem(static_cast<double>(app.pf.FreeMemory())));
}

void HelpPageTwo(App& app) {
  Screen& scr = app.scr;
  scr.PrintAt(1, 6, " FURTHER HELP... Page 2 ");
  PrintRows(scr, 3,
            {
                " ZOLT assumes standard TAPR-2 commands and works best at 9600 baud.  ZOLT lets",
                " you customize maps to your own net size and event.   See README.map and other",
                // D-100
                " README files (README.md, docs/).  Most ZOLT nets operate on 145.79 MHz.",
                "",
            });
  scr.Print(" ZOLT  ");
  scr.Print(" sends BCN, POS, OBJ and MSG packets, each on their own decaying period.");
  scr.NewLine();
  PrintRows(scr, 8,
            {
                " When a packet is changed,  it is sent once and 20 secs later.  Then the period",
                " is increased by 20 secs each time.  This results in 6 mins after an hour, etc.",
            });
  scr.Print(std::string(" The ToGo box indicates ") + "seconds " + "to go to next Xmission. The 20 sec Increment is");
  scr.NewLine();
  PrintRows(scr, 11,
            {
                " adjusted to maintain a reasonable channel throughput based on channel loading.",
                "",
                " Add objects on the map using the  cursor and  alt-A command.  You may transmit",
                " a packet at any time using the  T command.   Only BEACON, ZOLT, CQ, ID, SKYWRN",
                " and MAIL packets are processed unless you press alt-O (Other).   One line msgs",
                " can be sent to other ZOLT stations using the  S key.   Use K to kill incomming",
                " lines and E to erase outgoing lines. Only 1 outgoing line is transmitted until",
                " ACKed.   Others queued up must wait.   The X key  will triangulate a fiX using",
                " bearings from other  ZOLT stations (CSE's with SPD=0).  For some quick demo's,",
                " load the MARTHON.BK or FBALL.BK file and replay MARTHON.HST or FBALL.HST.  See",
                " README.QIK file.   On the map, cycle through each station  using the +/- keys.",
                " Status of on/off map features (alt-C,L,N,T,R,W) is shown with (C)ontrols key.",
                " Alt-G toggles on/off the automatic logging of BEACONS and POSITS to disk.",
            });
  scr.PrintAt(25, 1, " **** all times are in DAY-HOUR-MIN format (DDHHMM) and miles are nautical ****");
}

}  // namespace

void ShowHelpPage(App& app) {
  app.st.HelpPage = !app.st.HelpPage;
  HelpFrameTop(app);
  if (app.st.HelpPage) {
    HelpPageOne(app);
  } else {
    HelpPageTwo(app);
  }
  HelpFrameBottom(app);
}

void ShowInfoScreen(App& app) {
  Screen& scr = app.scr;
  scr.Clear();
  app.st.CurrentScreen = "INFO";
  scr.FilledBox(0, 0, 639, 32 * app.st.TextYScale, 5);
  scr.PrintAt(2, 6, " INFORMATION SCREEN ");
  PrintRows(scr, 4,
            {
                " ZOLT uses UI frames for conveying position and status.   It stores new beacons",
                " in the ALL list and keeps the  latest ones in the  LATEST list.  If the beacon",
                " is a position report, it is saved in the  POSIT list and displayed on the map.",
                "     ",
                " ZOLT also serves for manually reported positions: one station enters and",
                " updates the positions of others (the runners of a marathon, the floats of a",
                " parade) as their reports come in by voice.  The D key dead-reckons them along",
                " their course and speed between updates.  To see how it looks, load the sample",
                " file MARTHON.BK and replay MARTHON.HST on the map.  CHESS.BK shows how maps",
                " and movement can serve for anything at all that has a place and moves, here",
                " the pieces of a game of chess.",
                "",
                " Other uses: weather stations report with WX: at the start of their comment,",
                " and ZOLT then shows them in blue with their wind speed and direction.  Objects",
                " mark hazards, road closures and meeting points for everyone on the net.  The X",
                " key takes a fix from the lines of bearing that stations report (CSE with SPD=0)",
                " for balloon tracking and fox hunting.  Satellite and HF DX stations can carry",
                " their position in their beacon text, so that ZOLT plots them as they are",
                " heard from far away.",
            });
  // D-100
  scr.Print(" For more, read the README.md file and the notes in the docs/ folder of ZOLT.");
  scr.Box(0, 0, 638, 24 * app.st.CharHeight, 15);
}

}  // namespace zolt
