// Ctrl-R end to end: the track held in memory replayed at the slow pace on
// the simulated clock, with the channel waiting at the port meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() +
                           "start\n"
                           "wait 30\n"
                           "rx KB6AAA>BEACON:!3741.00N/12220.00W/first\n"
                           "rx KB6BBB>BEACON:!3748.00N/12231.00W/second\n"
                           "rx KB6CCC>BEACON:!3752.00N/12210.00W/third\n"
                           "wait 2\n";

TEST(ReplayKeys, SlowReplayShowsARecordEveryFourSeconds) {
  // Transmissions off: a beacon's command-mode visit would read the waiting
  // line itself.
  ScenarioRun run = RunScenarioText(kSetup + "key Ctrl-X\nwait 1\n" +
                                        "key Ctrl-R Enter Enter Enter \"s\"\n"
                                        "wait 2\nsnap r1\n"
                                        "rx KB6DDD>BEACON:heard while replaying\n"
                                        "wait 4\nsnap r2\nstate during\n"
                                        "wait 4\nsnap r3\n"
                                        "wait 4\nstate after\n",
                                    "replay_keys_slow");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("r1"), 25), "KB6AAA    151430 !******/3741.00N/12220.00W/first");
  EXPECT_EQ(Row(run.Snap("r2"), 25), "KB6BBB    151430 !******/3748.00N/12231.00W/second");
  EXPECT_EQ(Row(run.Snap("r3"), 25), "KB6CCC    151430 !******/3752.00N/12210.00W/third");
  // The map's own place names may share the row to the right of the prompt.
  EXPECT_EQ(Row(run.Snap("r3"), 5).substr(0, 34), "(S)low,(F)ast,(W)arp,(Q)uit or spc");
  // The line heard during the replay waits at the port until it ends.
  EXPECT_EQ(run.State("during").at("LatestCount"), "3");
  const auto after = run.State("after");
  EXPECT_EQ(after.at("LatestCount"), "4");
  EXPECT_EQ(after.at("LatestList[4]"), "KB6DDD    151430 heard while replaying");
  EXPECT_EQ(after.at("TrackCount"), "3");
}

}  // namespace
}  // namespace zolt
