// Hooking stations on the map, stepping through them with "+" and "-", and
// the one-line menus of the LATEST and POSITS screens, end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "support/png_read.h"
#include "support/scenario.h"

namespace zolt {
namespace {

constexpr uint32_t kLightRed = 0xFF5555;
constexpr uint32_t kYellow = 0xFFFF55;
constexpr uint32_t kBlack = 0x000000;

// The map at 40.2 N, 105.5 W, range 64 (187.5 pixels a degree); the own
// station away from the centre, so that the centre is empty.
const std::string kSetup =
    "tnc raw\n" +
    ConfigScript({.home = "N0CALL    151430 +151430/4030.00N/10600.00W/Home", .lat = "40.2", .lon = "105.5"}) +
    "start\n"
    "wait 30\n";

const std::string kHookLine = "*****|  Move cursor then INS key to re-position   |   DEL key to delete  |*****";

struct Pixel {
  double x, y;
};

// Whether `colour` is at (x, y) or next to it (circles are drawn at whole
// pixels from fractional centres).
bool Near(const Picture& pic, double x, double y, uint32_t colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (pic.At(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy) == colour) return true;
  return false;
}

// W1AAA three slow steps east and three south of the centre: 15 pixels
// below the cursor as the map is drawn.
// K-54: the dots of "No CONTACT found..." stay after the call.
TEST(Hooking, ReturnHooksWithinTenPixelsAndShowsTheStation) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                                              "key Right Right Right Enter\nwait 1\nsnap miss\nstate miss\n"
                                              "key Down Down Enter\nwait 1\nsnap hit\nstate hit\n"
                                              "key \"6\" \"6\" Enter\nwait 1\nsnap gone\nstate gone\n",
                                          "hook_at_cursor");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("miss"), 22), "No CONTACT found...");
  EXPECT_EQ(run.State("miss").at("Hooked"), "0");
  EXPECT_EQ(run.State("miss").at("CurrentPosit"), "-1");

  const auto hit = run.State("hit");
  EXPECT_EQ(hit.at("Hooked"), "-1");
  EXPECT_EQ(hit.at("HookedIndex"), "1");
  EXPECT_NEAR(std::stod(hit.at("CursorLat")), 40.12, 1e-4);  // the cursor jumped onto the station
  EXPECT_NEAR(std::stod(hit.at("CursorLon")), 105.42, 1e-4);
  const auto rows = run.Snap("hit");
  // The call is printed in nine columns over what row 22 held.
  EXPECT_EQ(Row(rows, 22), "Hooked W1AAA    ...");
  EXPECT_EQ(Row(rows, 23), "Pos:!******/4007.20N/10525.20W/alpha");
  EXPECT_EQ(Row(rows, 24), "Bcn:alpha");
  EXPECT_EQ(Row(rows, 25), kHookLine);

  // W1AAA at 40.12 N, 105.42 W is 0.08 degrees south and east of the
  // centre: 0.08 x 187.5 = 15 pixels down, and across 15 x 1.2 x
  // cos(40.2 / 57.296) = 15 x 1.2 x 0.763798 = 13.748 pixels right.
  const Pixel station{333.748, 215};
  const Picture pic = ReadPicture(run.dir + "/hit.png");
  ASSERT_EQ(pic.height, 350);
  EXPECT_TRUE(Near(pic, station.x + 20, station.y, kLightRed));  // the hook circle, radius 20
  EXPECT_TRUE(Near(pic, station.x - 20, station.y, kLightRed));
  EXPECT_FALSE(Near(pic, station.x + 30, station.y, kLightRed));
  EXPECT_EQ(pic.At(128, 300), kLightRed);  // the box of "Hooked", rows 22
  EXPECT_EQ(pic.At(639, 320), kLightRed);  // around rows 23 and 24
  EXPECT_EQ(pic.At(639, 345), kYellow);    // around row 25

  // Return where nothing is erases the circle in colour 0.
  EXPECT_EQ(run.State("gone").at("Hooked"), "0");
  EXPECT_EQ(Row(run.Snap("gone"), 22), "No CONTACT found...");
  const Picture gone = ReadPicture(run.dir + "/gone.png");
  EXPECT_EQ(gone.At(static_cast<int>(std::lround(station.x + 20)), static_cast<int>(std::lround(station.y))), kBlack);
  EXPECT_FALSE(Near(gone, station.x - 20, station.y, kLightRed));
}

TEST(Hooking, TheEarlierOfTwoStationsWithinTheToleranceWins) {
  // W1BBB two pixels north of W1AAA; the cursor right on W1AAA.
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1BBB>BEACON:!4007.84N/10525.20W/bravo\n"
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                                              "key Right Right Right Down Down Down Enter\nwait 1\nsnap s\nstate s\n"
                                              "key Home\nwait 1\nsnap home\nstate home\n"
                                              "key End\nwait 1\nsnap end\nstate end\n",
                                          "hook_earlier");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  EXPECT_EQ(st.at("PositList[1]").substr(0, 5), "W1BBB");
  EXPECT_EQ(st.at("HookedIndex"), "1");
  EXPECT_EQ(Row(run.Snap("s"), 22), "Hooked W1BBB");

  // A redraw puts the cursor on the centre and hooks again there: Home
  // centres on the hooked station, which stays hooked; End goes back to
  // the home view, where nothing is at the centre.
  EXPECT_EQ(run.State("home").at("Hooked"), "-1");
  EXPECT_EQ(run.State("home").at("HookedIndex"), "1");
  EXPECT_EQ(Row(run.Snap("home"), 22), "Hooked W1BBB");
  EXPECT_EQ(run.State("end").at("Hooked"), "0");
  EXPECT_EQ(Row(run.Snap("end"), 22), "No CONTACT found...");
}

// Entry 1: W1FAR, three degrees west (off the screen); entry 2: W1NOP, a
// placeholder without a position made from the LATEST menu with Ins.
// K-54: the off-screen question leaves the hook line's last stars.
TEST(Hooking, PlusAndMinusWrapSkipPlaceholdersAndAskAboutOffScreenStations) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1FAR>BEACON:!4012.00N/10830.00W/far\n"
                                              "rx W1NOP>BEACON:just text\nwait 1\n"
                                              "key \"l\"\nwait 1\nkey Down Down Down Enter\nwait 1\nsnap menu\n"
                                              "key Ins\nwait 1\nstate made\n"
                                              "key \"-\"\nwait 1\nsnap ask1\nkey \"n\"\nwait 1\nsnap no\nstate no\n"
                                              "key \"+\"\nwait 1\nsnap skip\nstate skip\n"
                                              "key \"+\"\nwait 1\nsnap own\nstate own\n"
                                              "key \"-\"\nwait 1\nstate back\n"
                                              "key \"-\"\nwait 1\nsnap ask2\nkey \"y\"\nwait 1\nsnap yes\nstate yes\n",
                                          "hook_cycle");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("menu"), 25),
            "***| RETURN=cancl | SPC=show map | A=show all | INS=create pos | DEL=delete |***");
  const auto made = run.State("made");
  EXPECT_EQ(made.at("PositCount"), "2");
  EXPECT_EQ(made.at("PositList[2]"), "W1NOP     151430 @******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(made.at("CurrentScreen"), "MAP");
  EXPECT_EQ(made.at("HookedIndex"), "2");

  // "-" from 2 to 1: W1FAR is off the screen; another key leaves the map.
  // The question is three columns shorter than the hook line under it.
  EXPECT_EQ(Row(run.Snap("ask1"), 25),
            "*****|  THIS STATION W1FAR    IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*******");
  const auto no = run.State("no");
  EXPECT_EQ(no.at("HookedIndex"), "1");
  EXPECT_EQ(no.at("MapCenterLon"), "105.5");
  EXPECT_EQ(no.at("ViewRange"), "64");
  EXPECT_EQ(Row(run.Snap("no"), 25), "");
  EXPECT_EQ(Row(run.Snap("no"), 22), "Hooked W1FAR");

  // "+" onto the placeholder hooks nothing and leaves the display.
  const auto skip = run.State("skip");
  EXPECT_EQ(skip.at("CurrentPosit"), "2");
  EXPECT_EQ(skip.at("HookedIndex"), "1");
  EXPECT_EQ(Row(run.Snap("skip"), 22), "Hooked W1FAR");
  EXPECT_EQ(Row(run.Snap("skip"), 23), "Pos:!******/4012.00N/10830.00W/far");

  // The next "+" goes on past it and wraps to the own entry, on the screen.
  EXPECT_EQ(run.State("own").at("HookedIndex"), "0");
  EXPECT_EQ(Row(run.Snap("own"), 22), "Hooked N0CALL");
  EXPECT_EQ(Row(run.Snap("own"), 25), kHookLine);

  // "-" from 0 wraps to the last entry (the placeholder again).
  EXPECT_EQ(run.State("back").at("CurrentPosit"), "2");
  EXPECT_EQ(run.State("back").at("HookedIndex"), "0");

  // "Y": centred on the station at twice the range, and still hooked.
  EXPECT_EQ(Row(run.Snap("ask2"), 25).substr(0, 30), "*****|  THIS STATION W1FAR    ");
  const auto yes = run.State("yes");
  EXPECT_EQ(yes.at("ViewRange"), "128");
  EXPECT_EQ(yes.at("MapCenterLat"), "40.2");
  EXPECT_EQ(yes.at("MapCenterLon"), "108.5");
  EXPECT_EQ(yes.at("Hooked"), "-1");
  EXPECT_EQ(yes.at("HookedIndex"), "1");
  EXPECT_EQ(Row(run.Snap("yes"), 25), "");
}

// D-102
TEST(Hooking, LatestMenuShowsOnTheMapListsAndDeletesWithTheCounts) {
  const ScenarioRun run =
      RunScenarioText(kSetup +
                          "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\n"
                          "rx W1BBB>BEACON:one\nrx W1BBB>BEACON:two\n"
                          "rx W1CCC>BEACON:third one\nrx W1CCC>BEACON:third two\nrx W1CCC>BEACON:third three\n"
                          "wait 1\nstate before\n"
                          "key \"l\" Down Down Down Enter Del\nwait 1\nsnap del\nstate del\n"
                          "key Down Down Enter Space\nwait 1\nsnap map\nstate map\n"
                          "key \"l\" Down Down Down Enter \"a\"\nwait 1\nsnap all\nstate all\n"
                          "key \"l\" Down Enter\nwait 1\nstate above\n"
                          "key \"l\" Down Down Down Enter \"q\"\nwait 1\nstate other\n",
                      "hook_latest_menu");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = run.State("before");
  EXPECT_EQ(before.at("HeardCounts[1,2]"), "2");
  EXPECT_EQ(before.at("HeardCounts[1,3]"), "3");

  // Del on entry 2: W1CCC moves up with its three frames.
  const auto del = run.State("del");
  EXPECT_EQ(del.at("LatestCount"), "2");
  EXPECT_EQ(del.at("LatestList[2]").substr(0, 5), "W1CCC");
  EXPECT_EQ(del.at("HeardCounts[1,2]"), "3");
  EXPECT_EQ(del.at("HeardCounts[1,1]"), "1");
  EXPECT_EQ(del.at("CurrentScreen"), "LATEST");
  EXPECT_EQ(Row(run.Snap("del"), 8), "W1CCC     151430 third three");

  // Space on entry 1: the map centred on W1AAA, hooked.
  const auto map = run.State("map");
  EXPECT_EQ(map.at("CurrentScreen"), "MAP");
  EXPECT_EQ(map.at("MapCenterLat"), "40.12");
  EXPECT_EQ(map.at("MapCenterLon"), "105.42");
  EXPECT_EQ(map.at("Hooked"), "-1");
  EXPECT_EQ(Row(run.Snap("map"), 22), "Hooked W1AAA");

  // "A" on entry 2: the ALL screen of W1CCC alone.
  EXPECT_EQ(run.State("all").at("CurrentScreen"), "ALL");
  const auto all = run.Snap("all");
  EXPECT_EQ(Row(all, 2).substr(19, 15), "  FROM  W1CCC  ");
  EXPECT_EQ(Row(all, 7), "W1CCC     151430 third one");
  EXPECT_EQ(Row(all, 9), "W1CCC     151430 third three");
  EXPECT_EQ(Row(all, 10), "");

  // The marker above the first station (the own line) opens no menu.
  EXPECT_EQ(run.State("above").at("CurrentScreen"), "LATEST");
  EXPECT_EQ(run.State("above").at("LatestCount"), "2");
  // Any other key shows the LATEST screen again.
  EXPECT_EQ(run.State("other").at("CurrentScreen"), "LATEST");
  EXPECT_EQ(run.State("other").at("LatestCount"), "2");
}

// A station whose LATEST line was deleted, hooked after one that has a
// line, shows no beacon of the station hooked before on row 24.
// D-62
TEST(Hooking, AStationWithoutALatestLineShowsNoBeaconOfTheOneBefore) {
  const ScenarioRun run =
      RunScenarioText(kSetup +
                          "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\n"
                          "rx W1BBB>BEACON:!4010.00N/10520.00W/bravo\nwait 1\n"
                          "key \"l\" Down Down Down Enter Del\nwait 1\nstate deleted\n"
                          "key \"+\"\nwait 1\nkey \"+\"\nwait 1\nsnap first\nkey \"+\"\nwait 1\nsnap second\n",
                      "hook_without_latest_line");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("deleted").at("LatestCount"), "1");
  EXPECT_EQ(run.State("deleted").at("PositCount"), "2");
  EXPECT_EQ(Row(run.Snap("first"), 22), "Hooked W1AAA");
  EXPECT_EQ(Row(run.Snap("first"), 24), "Bcn:alpha");
  EXPECT_EQ(Row(run.Snap("second"), 22), "Hooked W1BBB");
  EXPECT_EQ(Row(run.Snap("second"), 24), "");
}

// POSITS: 0 own, 1 W1AAA, 2 SHIPNAME (an object another station reported),
// 3 LEADER (marked when created).
// D-102
TEST(Hooking, PositsMenuMarksTransmitsAndDeletes) {
  const ScenarioRun run =
      RunScenarioText(kSetup +
                          "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\n"
                          "rx KB6ABC>BEACON:SHIPNAME *151429/4010.00N/10520.00W/000/000/ferry\n"
                          "rx LEADER>BEACON:!4005.00N/10515.00W/front\nwait 1\n"
                          "key \"p\" Down Down Down Enter\nwait 1\nsnap menu\n"
                          "key \"x\"\nwait 1\nstate x\n"
                          "key Down Down Down Enter\nwait 1\nsnap menu2\nkey \"s\"\nwait 1\nstate s\n"
                          "key Down Down Enter \"#\"\nwait 1\nsnap mark\nstate mark\n"
                          "key Down Down Down Down Enter Del\nwait 1\nsnap del\nstate del\n"
                          "key Down Down Down Enter \"z\"\nwait 1\nsnap other\nstate other\n",
                      "hook_posits_menu");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.State("x").count("PositList[2]"), 1u);
  EXPECT_EQ(Row(run.Snap("menu"), 25),
            "***|  SPC = show on map  |  # = Mark  |  DEL = delete |  X = begin XMTing  |***");
  const auto x = run.State("x");
  EXPECT_EQ(x.at("PositList[2]").substr(0, 25), "SHIPNAME  151430 +151429/");
  EXPECT_EQ(x.at("ObjectPeriod"), "0");  // the object schedule restarts at once
  EXPECT_EQ(x.at("CurrentScreen"), "POSITS");
  EXPECT_EQ(Row(run.Snap("menu2"), 25),
            "***|  SPC = show on map  |  # = Mark  |  DEL = delete |  S = stop xmting  |***");
  const auto s = run.State("s");
  EXPECT_EQ(s.at("PositList[2]").substr(0, 25), "SHIPNAME  151430 *151429/");
  EXPECT_EQ(s.at("CurrentScreen"), "POSITS");  // the "s" did not start a message

  // "#" marks W1AAA; LEADER was marked when created.
  const auto mark = run.State("mark");
  EXPECT_EQ(mark.at("PositMarks[1]"), "-1");
  EXPECT_EQ(mark.at("PositMarks[3]"), "-1");
  EXPECT_EQ(mark.at("CurrentScreen"), "POSITS");
  EXPECT_EQ(Row(run.Snap("mark"), 7).substr(0, 10), "W1AAA    #");

  // Del on the last entry: the count drops, the marks stay on their rows.
  const auto del = run.State("del");
  EXPECT_EQ(del.at("PositCount"), "2");
  EXPECT_EQ(del.count("PositList[3]"), 0u);
  EXPECT_EQ(del.at("PositMarks[1]"), "-1");
  EXPECT_EQ(del.at("PositMarks[3]"), "-1");
  EXPECT_EQ(del.at("CurrentScreen"), "POSITS");
  EXPECT_EQ(Row(run.Snap("del"), 8).substr(0, 8), "SHIPNAME");
  EXPECT_EQ(Row(run.Snap("del"), 9), "");

  // Any other key clears the menu line and changes nothing.
  const auto other = run.State("other");
  EXPECT_EQ(other.at("PositList[2]"), del.at("PositList[2]"));
  EXPECT_EQ(other.at("CurrentScreen"), "POSITS");
  EXPECT_EQ(Row(run.Snap("other"), 25), "");
}

// K-55: "+" works on the list screens too: it draws the hook rows there,
// and the hook is let go again as on every screen but the map.
TEST(Hooking, PlusOnTheLatestScreenDrawsTheHookRowsThere) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                                              "key \"l\"\nwait 1\nkey \"+\"\nwait 1\nstate own\n"
                                              "key \"+\"\nwait 1\nsnap plus\nstate plus\n",
                                          "hook_plus_on_latest");
  ASSERT_EQ(run.status, 0) << run.errors;
  // W1AAA, just heard, is the current record: the first "+" wraps past the
  // end of the list to the own entry, the second comes to W1AAA.
  EXPECT_EQ(run.State("own").at("HookedIndex"), "0");
  EXPECT_EQ(run.State("own").at("CurrentScreen"), "LATEST");
  const auto st = run.State("plus");
  EXPECT_EQ(st.at("CurrentScreen"), "LATEST");
  EXPECT_EQ(st.at("HookedIndex"), "1");
  EXPECT_EQ(st.at("Hooked"), "0");
  const auto rows = run.Snap("plus");
  EXPECT_EQ(Row(rows, 7), "W1AAA     151430 alpha");  // the list stays under them
  EXPECT_EQ(Row(rows, 22), "Hooked W1AAA");
  EXPECT_EQ(Row(rows, 23), "Pos:!******/4007.20N/10525.20W/alpha");
  // Over the own station's rows, at their full width (D-62).
  EXPECT_EQ(Row(rows, 24), "Bcn:alpha");
}

TEST(Hooking, DelOnTheMapDeletesTheHookedRecord) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\n"
                                              "rx W1BBB>BEACON:!4020.00N/10540.00W/bravo\nwait 1\n"
                                              "key Right Right Right Down Down Down Enter Del\nwait 1\n"
                                              "snap s\nstate s\n"
                                              "key Del\nwait 1\nstate again\n",
                                          "hook_delete_on_map");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  EXPECT_EQ(st.at("PositCount"), "1");
  EXPECT_EQ(st.at("PositList[1]").substr(0, 5), "W1BBB");
  EXPECT_EQ(st.at("Hooked"), "0");
  EXPECT_EQ(st.at("CurrentScreen"), "MAP");
  EXPECT_EQ(st.at("LatestCount"), "2");   // the LATEST line stays
  EXPECT_EQ(Row(run.Snap("s"), 22), "");  // the map was drawn again
  // Del without a hook does nothing.
  EXPECT_EQ(run.State("again").at("PositCount"), "1");
}

// The own position is what ZOLT sends as its own: Del, in the POSITS menu
// or on the map with the own entry hooked, leaves it and the list alone.
// D-76
TEST(Hooking, TheOwnEntryIsNeverDeleted) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "state empty\n"
                                              "key \"p\" Down Enter Del\nwait 1\nstate alone\n"
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                                              "key \"p\" Down Enter Del\nwait 1\nstate menu\n"
                                              "key Space \"+\" \"+\"\nwait 1\nstate hooked\n"
                                              "key Del\nwait 1\nstate map\n",
                                          "hook_own_entry_stays");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string own = run.State("empty").at("PositList[0]");
  EXPECT_EQ(run.State("alone").at("PositCount"), "0");
  EXPECT_EQ(run.State("alone").at("PositList[0]"), own);
  EXPECT_EQ(run.State("alone").at("CurrentScreen"), "POSITS");
  for (const char* name : {"menu", "map"}) {
    const auto st = run.State(name);
    EXPECT_EQ(st.at("PositCount"), "1") << name;
    EXPECT_EQ(st.at("PositList[0]"), own) << name;
    EXPECT_EQ(st.at("PositList[1]").substr(0, 5), "W1AAA") << name;
  }
  EXPECT_EQ(run.State("hooked").at("HookedIndex"), "0");
  EXPECT_EQ(run.State("hooked").at("Hooked"), "-1");
  EXPECT_EQ(run.State("map").at("Hooked"), "0");
}

// The menus wait about 30 seconds for their key; frames heard meanwhile
// wait at the port and are handled when the menu is over. (Transmission is
// off, so that no beacon's command-mode visit reads them first.)
// D-101
TEST(Hooking, MenusGiveUpAfterThirtySecondsWhileFramesWait) {
  const ScenarioRun run =
      RunScenarioText(kSetup +
                          "key Ctrl-X\nrx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                          "key \"l\" Down Down Enter\nwait 1\n"
                          "rx W1ZZZ>BEACON:heard during the menu\nwait 10\nsnap during\nstate during\n"
                          "wait 25\nsnap after\nstate after\n"
                          "key \"p\" Down Down Enter\nwait 35\nsnap posits\nstate posits\n",
                      "hook_menu_time_limit");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("during"), 25).substr(0, 12), "***| RETURN=");
  EXPECT_EQ(run.State("during").at("LatestCount"), "1");
  EXPECT_EQ(run.State("after").at("LatestCount"), "2");
  EXPECT_EQ(run.State("after").at("CurrentScreen"), "LATEST");
  EXPECT_EQ(Row(run.Snap("after"), 25).find("RETURN=cancl"), std::string::npos);
  EXPECT_EQ(run.State("posits").at("CurrentScreen"), "POSITS");
  EXPECT_EQ(Row(run.Snap("posits"), 25), "");
}

// Twenty stations: hooking the first, whose LATEST line stands below the
// last page, moves that line to the end with its hour counts.
TEST(Hooking, HookingMovesAnOldLatestLineToTheLastPage) {
  // K0P101 is heard twice before the others, so that its count is its own.
  std::string stations = "rx K0P101>BEACON:!4011.00N/10525.20W/p\n";
  for (int k = 1; k <= 20; ++k)
    stations += "rx K0P" + std::to_string(100 + k) + ">BEACON:!40" + std::to_string(10 + k) + ".00N/10525.20W/p\n";
  const ScenarioRun run = RunScenarioText(
      kSetup + stations + "wait 1\n" + "state before\nkey \"p\" Down Down Enter Space\nwait 1\nstate after\n",
      "hook_moves_latest");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = run.State("before");
  ASSERT_EQ(before.at("LatestList[1]").substr(0, 6), "K0P101");
  ASSERT_EQ(before.at("HeardCounts[1,1]"), "2");
  const auto after = run.State("after");
  EXPECT_EQ(after.at("HookedIndex"), "1");
  EXPECT_EQ(after.at("CurrentLatest"), "20");
  EXPECT_EQ(after.at("LatestList[20]").substr(0, 6), "K0P101");
  EXPECT_EQ(after.at("LatestList[1]").substr(0, 6), "K0P102");
  EXPECT_EQ(after.at("HeardCounts[1,20]"), "2");
  EXPECT_EQ(after.at("HeardCounts[1,1]"), "1");
  EXPECT_EQ(after.at("PositList[1]").substr(0, 6), "K0P101");  // the record stays in its row
}

// On CGA the rows are 8 pixels high and the marker starts at 62 x 4/7.
TEST(Hooking, TheMenusFindTheMarkedRowOnCga) {
  const ScenarioRun run = RunScenarioText("display cga\n" + kSetup +
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\n"
                                              "rx W1BBB>BEACON:!4020.00N/10540.00W/bravo\nwait 1\n"
                                              "key \"p\" Down Down Down Enter \"#\"\nwait 1\nstate mark\n"
                                              "key \"l\" Down Down Enter Del\nwait 1\nstate del\n",
                                          "hook_menus_cga");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("mark").at("DisplayType"), "CGA");
  EXPECT_EQ(run.State("mark").at("PositMarks[2]"), "-1");
  EXPECT_EQ(run.State("mark").count("PositMarks[1]"), 0u);
  const auto del = run.State("del");
  EXPECT_EQ(del.at("LatestCount"), "1");
  EXPECT_EQ(del.at("LatestList[1]").substr(0, 5), "W1BBB");
}

}  // namespace
}  // namespace zolt
