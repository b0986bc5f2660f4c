// The command-mode conversations against a TNC that answers at a TNC-2
// firmware's own pace (the simulator's tnc2 pace): nothing meant for
// command mode goes on the air, the list is sent once, a restart is noticed
// wherever it comes, and the TNC's answers never reach row 25.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kPaced = "tnc sim pace=tnc2\n";
const std::string kConfig = ConfigScript({.home = "N0ZLT     151430 +151430/3745.00N/12225.00W/Home"});

// A map list with no maps, so that row 25 is the received lines' own.
const std::string kMapList =
    "file MAPLIST.map\n37.75,centre latitude\n122.25,centre longitude\n64,range\n-5,hours added to UTC\nend\n";

struct AirFrame {
  double at = 0;  // seconds since midnight
  std::string header;
  std::string text;
};

double Seconds(const std::string& stamp) {
  return Val(stamp.substr(0, 2)) * 3600 + Val(stamp.substr(3, 2)) * 60 + Val(stamp.substr(6, 5));
}

// The frames the simulated TNC sent, from air.log ("HH:MM:SS.cc sent HEX
// SRC>DEST,PATH:text").
std::vector<AirFrame> AirFrames(const ScenarioRun& run) {
  std::vector<AirFrame> frames;
  std::istringstream in(run.ReadFile("air.log"));
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 12 || line.compare(12, 5, "sent ") != 0) continue;
    const size_t text = line.find(' ', 17) + 1;
    const size_t colon = line.find(':', text);
    frames.push_back({Seconds(line), line.substr(text, colon - text), line.substr(colon + 1)});
  }
  return frames;
}

// What the operator's station sends on its own in these runs: the query at
// start, its beacon and its position report. Anything else is a command
// that went on the air.
void ExpectOnlyOwnFrames(const ScenarioRun& run, const std::string& path = "RELAY") {
  for (const AirFrame& frame : AirFrames(run)) {
    EXPECT_TRUE(frame.header == "N0ZLT>ZOLT,RELAY" || frame.header == "N0ZLT>ZOLT," + path) << frame.header;
    EXPECT_TRUE(frame.text == "?ZOLT?" || StartsWith(frame.text, "@")) << "on the air: \"" << frame.text << "\"";
  }
}

// tx.log lines (without stamps) equal to `text`.
int Count(const ScenarioRun& run, const std::string& text) {
  const std::vector<std::string> lines = run.TxLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// A beacon visit falls due while ZOLT has the TNC in command mode, and is
// made the moment that stay ends.
// D-118
TEST(PacedTnc, ABeaconVisitRightAfterACommandModeStaySendsNoCommandOnTheAir) {
  struct Case {
    const char* name;
    const char* keys;  // the stay, and enough time after it for the visit
    const char* path;  // the path of the frames after it
  } const cases[] = {
      {"escape", "key Ctrl-T\nwait 100\nkey Esc\nwait 40\n", "RELAY"},
      {"idle_end", "key Ctrl-T\nwait 220\n", "RELAY"},
      {"path_kept", "key Ctrl-V\nwait 100\nkey Enter\nwait 40\n", "RELAY"},
      {"path_changed", "key Ctrl-V\nwait 100\nkey \"RELAY,WIDE\" Enter\nwait 40\n", "RELAY,WIDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun run = RunScenarioText(kPaced + kConfig + "start\nwait 40\n" + c.keys, std::string("paced_") + c.name);
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectOnlyOwnFrames(run, c.path);
    // The visit was made: the beacon and the position went out after the stay.
    const std::vector<AirFrame> frames = AirFrames(run);
    ASSERT_GE(frames.size(), 5u);
    EXPECT_GT(frames.back().at, Seconds("14:32:00.00"));
    EXPECT_EQ(frames.back().header, std::string("N0ZLT>ZOLT,") + c.path);
  }
}

// D-117
TEST(PacedTnc, TheFirstStartAndTabInitialiseOnceAndTheAnswersNeverReachRow25) {
  ScenarioRun run = RunScenarioText(kPaced + kConfig +
                                        "start\nwait 3\nsnap s3\nwait 3\nsnap s6\nwait 3\nsnap s9\nwait 30\n"
                                        "key Tab\nwait 3\nsnap t3\nwait 3\nsnap t6\nwait 3\nsnap t9\nwait 40\n",
                                    "paced_init_once");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Count(run, "Echo off\\r"), 2);
  EXPECT_EQ(Count(run, "MYA RELAY\\r"), 2);
  for (const char* snap : {"s3", "s6", "s9", "t3", "t6", "t9"}) {
    const std::vector<std::string> rows = run.Snap(snap);
    EXPECT_EQ(Row(rows, 2).find("{TNC restarted}"), std::string::npos) << snap;
    EXPECT_EQ(Row(rows, 25).find("was"), std::string::npos) << snap << ": " << Row(rows, 25);
  }
  ExpectOnlyOwnFrames(run);
}

// The TNC loses its power while it takes the visit's commands; its sign-on
// and its fresh settings show it.
// D-121
TEST(PacedTnc, ARestartInTheMiddleOfAVisitIsFollowedByTheWholeListAndTheNextFrameHasThePath) {
  ScenarioRun run = RunScenarioText(
      kPaced + kConfig + "start\nwait 40\nkey \"T\"\nwait 1.3\nrestart\nwait 60\nsnap after\n", "paced_restart_visit");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The list at start, and the whole list again after the restart.
  EXPECT_EQ(Count(run, "Echo off\\r"), 2);
  EXPECT_EQ(Count(run, "UN ZOLT via RELAY\\r"), 2);
  EXPECT_EQ(Count(run, "MYCALL N0ZLT\\r") >= 2, true);
  // The beacon visit's frames, and every one after, under the call and on
  // the path.
  ExpectOnlyOwnFrames(run);
  const std::vector<AirFrame> frames = AirFrames(run);
  ASSERT_FALSE(frames.empty());
  EXPECT_GT(frames.back().at, Seconds("14:30:41.30"));
}

// D-122
TEST(PacedTnc, QAfterARestartLeavesTheBeaconTextSetInTheTnc) {
  ScenarioRun run = RunScenarioText(kPaced + kConfig +
                                        "start\nwait 60\nrestart\nwait 30\nkey \"Q\"\nwait 1\nkey \"Q\"\nwait 10\n"
                                        "key Enter\nwait 10\nkey Enter\nwait 10\n",
                                    "paced_quit_bt");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The beacon text of the position sent before the restart is set again
  // with the list that follows the restart, in command mode.
  const std::vector<std::string> tx = run.TxLines();
  auto restart_list = std::find(tx.rbegin(), tx.rend(), "Echo off\\r");
  ASSERT_NE(restart_list, tx.rend());
  auto bt = std::find_if(tx.rbegin(), restart_list,
                         [](const std::string& line) { return StartsWith(line, "BT @151430/3745.00N/12225.00W/"); });
  EXPECT_NE(bt, restart_list) << "no BT after the restart's list";
  ExpectOnlyOwnFrames(run);
}

// D-123
TEST(PacedTnc, BackspaceInTheTerminalModeHidesTheAnswerThatComesInPieces) {
  ScenarioRun run = RunScenarioText(
      kPaced + kConfig + "start\nwait 30\nkey Ctrl-T\nwait 8\nkey \"ab\"\nwait 2\nkey Backspace\nwait 3\nsnap typed\n",
      "paced_backspace");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The TNC's echo shows "ab"; the backspace's mark stands where "b" was, and
  // the TNC's step back over a blank, arriving a character at a time, is
  // not shown over it.
  EXPECT_EQ(Row(run.Snap("typed"), 1), "a\xe2\x96\xac");
}

// Ctrl-V reads the path back while the TNC prints a frame it hears.
// D-105
TEST(PacedTnc, ChangingThePathPassesOverAFrameHeardBeforeTheAnswerAndHandsItOn) {
  ScenarioRun run = RunScenarioText(kPaced + kConfig +
                                        "start\nwait 40\nkey Ctrl-V\nwait 5\nkey \"WIDE\" Enter\nwait 0.15\n"
                                        "rx W1ABC>BEACON:hi there\nwait 10\nstate after\n",
                                    "paced_path_heard");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::map<std::string, std::string> state = run.State("after");
  EXPECT_EQ(state["ViaPath"], "WIDE");
  bool heard = false;
  for (const auto& [name, value] : state)
    if (StartsWith(name, "LatestList[") && StartsWith(value, "W1ABC")) heard = true;
  EXPECT_TRUE(heard) << "the frame heard during the query was lost";
}

// A heard line that is no well-formed monitor line is no TNC answer either,
// however soon after "conv" it comes.
// D-120
TEST(PacedTnc, ALineHeardRightAfterConvIsShownAsHeard) {
  ScenarioRun run =
      RunScenarioText(kConfig + kMapList + "start\nwait 30\nkey Tab\nwait 1.5\nrx AB>BEACON:hello\nwait 0.5\nsnap heard\n",
                      "conv_no_window");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("heard"), 25), "No>:AB>BEACON:hello");
}

}  // namespace
}  // namespace zolt
