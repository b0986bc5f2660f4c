// The automatic display end to end on the simulated clock: switching it on
// and off, the step table from the autodisplay file cycling the screens at
// their dwells, a typed key restarting a dwell, and a dwell of 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript({.lon = "122.4", .range = "20"});

const char* const kOn = " AUTO-DISPLAY enabled.  Use ctrl-A to cancel.";
const char* const kOff = " AUTO-Display option disabled..  Enter new command.";

// A step table in the configuration folder (the runner's folder).
std::string Table(const std::string& lines) { return "file \\autodisplay\n" + lines + "end\n"; }

// K-95: " ATO " shows only once the controls line is drawn again (C).
TEST(AutoDisplay, WithNoTableItShowsItsMessagesAndKeysComeFromTheKeyboard) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-A\nwait 1\nsnap on\nstate on\n"
                                        "wait 30\nstate idle\nkey \"L\"\nwait 1\nstate typed\n"
                                        "key \"C\"\nwait 1\nsnap controls\nkey Ctrl-A\nwait 1\nsnap off\nstate off\n",
                                    "auto_empty");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto on = run.Snap("on");
  // Row 1 has the schedule box of the once-a-second tasks; row 22 says where
  // the table was looked for (the run's folder is its configuration folder);
  // the rest is clear.
  std::string folder = run.dir;
  const char* home = std::getenv("HOME");
  if (home && *home && StartsWith(folder, std::string(home) + "/")) folder = "~" + folder.substr(std::strlen(home));
  const std::string told = Left("autodisplay not found in " + folder, 80);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(on, row), row == 23 ? kOn : row == 22 ? told : "") << row;
  EXPECT_EQ(run.State("on").at("AutoDisplayOn"), "-1");
  EXPECT_EQ(run.State("idle").at("CurrentScreen"), "MAP");
  EXPECT_EQ(run.State("typed").at("CurrentScreen"), "LATEST");
  EXPECT_TRUE(StartsWith(Row(run.Snap("controls"), 24), " ATO | XMT-ON")) << Row(run.Snap("controls"), 24);

  const auto off = run.Snap("off");
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(Row(off, row), "") << row;
  EXPECT_EQ(Row(off, 23), kOff);
  EXPECT_EQ(Row(off, 24), "     | XMT-ON | UPLNK | LOG | BEACONS | ON=CLNRTW | RELAY");
  EXPECT_EQ(run.State("off").at("AutoDisplayOn"), "0");
}

// The screen shown at a moment, from the state dump.
std::string ScreenAt(const ScenarioRun& run, const std::string& name) { return run.State(name).at("CurrentScreen"); }

TEST(AutoDisplay, ThreeStepsCycleTheScreensAtTheirDwells) {
  // Transmission is off so that no command-mode visit holds the loop.
  // Ctrl-A at 14:30:02; the first key 3 seconds later, then each key after
  // the dwell of the step before it, and round again.
  ScenarioRun run = RunScenarioText(kConfig + Table("# a club display\nL 10\n\n\"P\" 20\nSpace 30\n") +
                                        "start\nwait 2\nkey Ctrl-X Ctrl-A\n"
                                        "until 14:30:04\nstate t2\n"
                                        "until 14:30:07\nstate t5\nsnap latest\n"
                                        "until 14:30:14\nstate t12\n"
                                        "until 14:30:18\nstate t16\nsnap posits\n"
                                        "until 14:30:34\nstate t32\n"
                                        "until 14:30:39\nstate t37\nsnap map\n"
                                        "until 14:31:04\nstate t62\n"
                                        "until 14:31:09\nstate t67\n"
                                        "until 14:31:14\nstate t72\n"
                                        "until 14:31:16\nstate t74\n"
                                        "until 14:31:21\nstate t79\n",
                                    "auto_cycle");
  ASSERT_EQ(run.status, 0) << run.errors;
  struct Expected {
    const char* at;
    const char* screen;
  };
  for (const Expected& e :
       {Expected{"t2", "MAP"}, Expected{"t5", "LATEST"}, Expected{"t12", "LATEST"}, Expected{"t16", "POSITS"},
        Expected{"t32", "POSITS"}, Expected{"t37", "MAP"}, Expected{"t62", "MAP"}, Expected{"t67", "LATEST"},
        Expected{"t72", "LATEST"}, Expected{"t74", "POSITS"}, Expected{"t79", "POSITS"}})
    EXPECT_EQ(ScreenAt(run, e.at), e.screen) << e.at;
  // The screens themselves, as the keys drew them.
  EXPECT_EQ(Row(run.Snap("latest"), 2),
            "     LATEST BCNS time of latest receipt               Hook with cursr & Enter");
  EXPECT_EQ(Row(run.Snap("posits"), 2),
            "     POSITS at time of first receipt                  Hook with cursr & Enter");
  EXPECT_TRUE(StartsWith(Row(run.Snap("map"), 1), " Rng  20 Miles")) << Row(run.Snap("map"), 1);
}

// The screen half a second before and after each moment a step falls due:
// the loop wakes when a step falls due, not at the next whole second, so
// each step keeps its dwell and no more.
struct DueCase {
  const char* name;
  const char* table;
  std::vector<std::pair<int, const char*>> due;  // seconds after Ctrl-A, the screen from then
};

// D-104
TEST(AutoDisplay, EachStepComesWhenItFallsDue) {
  const DueCase cases[] = {
      // The first key 3 seconds after Ctrl-A, then one a second, alternating.
      {"one_second", "L 1\nP 1\n", {{3, "LATEST"}, {4, "POSITS"}, {5, "LATEST"}, {6, "POSITS"}, {7, "LATEST"}}},
      // The README's table runs 60, 20 and 20 seconds.
      {"readme", "Space 60\nL 20\nP 20\n", {{63, "LATEST"}, {83, "POSITS"}, {103, "MAP"}, {163, "LATEST"}}},
  };
  for (const DueCase& c : cases) {
    // Ctrl-A at 14:30:02 exactly; the screen is the map until the first key.
    std::string script = kConfig + Table(c.table) + "start\nwait 2\nkey Ctrl-X Ctrl-A\nwait 0.01\n";
    int at = 0;  // hundredths after Ctrl-A
    for (size_t i = 0; i < c.due.size(); ++i) {
      const int due = c.due[i].first * 100;
      script += "wait " + std::to_string((due - 50 - at) / 100.0) + "\nstate before" + std::to_string(i) + "\n";
      script += "wait 1\nstate after" + std::to_string(i) + "\n";
      at = due + 50;
    }
    ScenarioRun run = RunScenarioText(script, std::string("auto_due_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    const char* shown = "MAP";
    for (size_t i = 0; i < c.due.size(); ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(ScreenAt(run, "before" + n), shown) << c.name << " " << c.due[i].first - 0.5 << " s";
      EXPECT_EQ(ScreenAt(run, "after" + n), c.due[i].second) << c.name << " " << c.due[i].first + 0.5 << " s";
      shown = c.due[i].second;
    }
  }
}

// D-104
TEST(AutoDisplay, ADwellRunningOverMidnightKeepsItsLength) {
  // Ctrl-A at 23:59:50: "L" at 23:59:53, "P" 10 seconds later at 00:00:03.
  ScenarioRun run = RunScenarioText("clock 2026-06-15 23:59:48\n" + kConfig + Table("L 10\nP 10\n") +
                                        "start\nwait 2\nkey Ctrl-X Ctrl-A\nuntil 23:59:54\nstate l\n"
                                        "until 00:00:02\nstate held\nuntil 00:00:04\nstate p\n",
                                    "auto_midnight");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ScreenAt(run, "l"), "LATEST");
  EXPECT_EQ(ScreenAt(run, "held"), "LATEST");
  EXPECT_EQ(ScreenAt(run, "p"), "POSITS");
}

TEST(AutoDisplay, ATypedKeyRestartsTheDwell) {
  // "L" falls due at 14:30:05, "P" 10 seconds after it; a key typed at
  // 14:30:10 moves "P" to 14:30:20.
  ScenarioRun run = RunScenarioText(kConfig + Table("L 10\nP 20\n") +
                                        "start\nwait 2\nkey Ctrl-X Ctrl-A\nuntil 14:30:10\nstate before\nkey \"C\"\n"
                                        "until 14:30:18\nstate held\nuntil 14:30:22\nstate after\n",
                                    "auto_restart");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ScreenAt(run, "before"), "LATEST");
  EXPECT_EQ(ScreenAt(run, "held"), "LATEST");
  EXPECT_EQ(ScreenAt(run, "after"), "POSITS");
}

// K-96: a dwell of 0 stops the show at that step.
TEST(AutoDisplay, ADwellOfZeroStopsTheStepsUntilSwitchedOffAndOn) {
  ScenarioRun run =
      RunScenarioText(kConfig + Table("L 5\nP 0\nSpace 5\n") +
                          "start\nwait 2\nkey Ctrl-X Ctrl-A\nuntil 14:30:07\nstate l\nuntil 14:30:13\nstate p\n"
                          "wait 120\nstate stuck\nkey \"L\"\nwait 30\nstate typed\n"
                          "key Ctrl-A Ctrl-A\nwait 1\nstate again\nwait 4\nstate restarted\n",
                      "auto_zero_dwell");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ScreenAt(run, "l"), "LATEST");
  EXPECT_EQ(ScreenAt(run, "p"), "POSITS");
  EXPECT_EQ(ScreenAt(run, "stuck"), "POSITS");
  EXPECT_EQ(ScreenAt(run, "typed"), "LATEST");
  // Switched on again, the table starts over: "L" 3 seconds later.
  EXPECT_EQ(run.State("again").at("AutoDisplayOn"), "-1");
  EXPECT_EQ(ScreenAt(run, "restarted"), "LATEST");
}

TEST(AutoDisplay, AMalformedLineIsNamedAndSkipped) {
  ScenarioRun run = RunScenarioText(kConfig + Table("L 5\nP five\nSpace\nAlt-T 5\n") +
                                        "start\nwait 2\nkey Ctrl-X Ctrl-A\nwait 1\nsnap on\nuntil 14:30:07\nstate l\n"
                                        "until 14:30:12\nsnap t\nstate t\n",
                                    "auto_bad_line");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("on"), 22), "autodisplay line 2: bad dwell five (skipped, and 1 more)");
  EXPECT_EQ(Row(run.Snap("on"), 23), kOn);
  EXPECT_EQ(ScreenAt(run, "l"), "LATEST");
  // The good lines still run: Alt-T after "L" switches the tags off.
  EXPECT_EQ(run.State("t").at("TagsOn"), "0");
}

}  // namespace
}  // namespace zolt
