// The frames the TNC prints while ZOLT sets it up at the start (seconds on a
// slow or silent TNC) are stations heard like any other: the start-up's
// flush takes nothing of them, and none of the TNC's answers get in.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace zolt {
namespace {

// D-142
TEST(StartupHeard, FramesHeardWhileTheTncIsSetUpReachTheLists) {
  struct Case {
    const char* name;
    const char* tnc;
  } const cases[] = {
      // 6 s for a prompt that never comes, then the list at the shortest
      // gaps: the start-up ends at 7.6 s, the frames come at 2 s and 3 s.
      {"silent", "tnc raw\n"},
      // A TNC-2 at its own pace answers each command of the list in its
      // console's turn: the frames come between its answers.
      {"paced", "tnc sim pace=tnc2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun run = RunScenarioText(std::string(c.tnc) + ConfigScript() +
                                          "start\nwait 2\nrx KB6AAA>BEACON:first one\n"
                                          "wait 1\nrx W1ABC>BEACON:second one\nwait 10\nstate s\n",
                                      std::string("startup_heard_") + c.name);
    ASSERT_EQ(run.status, 0) << run.errors;
    auto state = run.State("s");  // (an entry missing reads as empty)
    EXPECT_EQ(state.at("PacketsHeard"), "2");
    EXPECT_EQ(state.at("LatestCount"), "2");
    // In the order heard, with their texts whole, stamped in the minute the
    // start-up ends (14:30).
    EXPECT_EQ(state["LatestList[1]"], "KB6AAA    151430 first one");
    EXPECT_EQ(state["LatestList[2]"], "W1ABC     151430 second one");
  }
}

}  // namespace
}  // namespace zolt
