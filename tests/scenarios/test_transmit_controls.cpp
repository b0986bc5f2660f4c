// The switch keys and the controls line end to end, and what the
// transmission switch does to the schedule.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/scenario.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript({.lon = "122.4", .range = "20"});

TEST(TransmitControls, EachSwitchKeyShowsItsStateAtOnce) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey \"C\"\nwait 1\nsnap start\n"
                                        "key Ctrl-X\nwait 1\nsnap x\nkey Ctrl-U\nwait 1\nsnap u\n"
                                        "key Alt-G\nwait 1\nsnap g\nkey Alt-O\nwait 1\nsnap o\n"
                                        "key Ctrl-W\nwait 1\nsnap w\nstate w\n",
                                    "tx_switch_keys");
  ASSERT_EQ(run.status, 0) << run.errors;
  struct Expected {
    const char* snap;
    const char* row24;
  };
  for (const Expected& e : {
           Expected{"start", "     | XMT-ON | UPLNK | LOG | BEACONS | ON=CLNRTW | RELAY"},
           Expected{"x", "     | xmtoff | UPLNK | LOG | BEACONS | ON=CLNRTW | RELAY"},
           Expected{"u", "     | xmtoff | upoff | LOG | BEACONS | ON=CLNRTW | RELAY"},
           Expected{"g", "     | xmtoff | upoff | off | BEACONS | ON=CLNRTW | RELAY"},
           Expected{"o", "     | xmtoff | upoff | off | allpkts | ON=CLNRTW | RELAY"},
           Expected{"w", "     | xmtoff | upoff | off | allpkts | *CW* | ON=CLNRTW | RELAY"},
       })
    EXPECT_EQ(run.Snap(e.snap)[23], e.row24) << e.snap;
  const auto state = run.State("w");
  EXPECT_EQ(state.at("XmtOn"), "0");
  EXPECT_EQ(state.at("ObjectsOn"), "0");
  EXPECT_EQ(state.at("LogOn"), "0");
  EXPECT_EQ(state.at("BeaconsOnly"), "0");
  EXPECT_EQ(state.at("CwAlertOn"), "-1");
}

TEST(TransmitControls, TransmissionOffHoldsEverythingUntilItIsOnAgain) {
  ScenarioRun good = RunScenarioText(kConfig +
                                         "start\nwait 2\nkey Ctrl-X\nwait 1\nstate off\nwait 120\nstate held\n"
                                         "key Ctrl-P Ctrl-Q\nwait 1\nkey Ctrl-X\nwait 3\nstate on\n",
                                     "tx_xmt_off");
  ASSERT_EQ(good.status, 0) << good.errors;
  const auto off = good.State("off");
  const auto held = good.State("held");
  // While off nothing goes out and no due time moves.
  for (const char* due : {"NextBeaconTime", "NextPositTime", "NextObjectTime", "NextMessageTime"})
    EXPECT_EQ(held.at(due), off.at(due)) << due;
  const std::vector<std::string> tx = good.TxLines();
  const auto init_end = std::find(tx.begin(), tx.end(), "?ZOLT?\\r");
  ASSERT_NE(init_end, tx.end());
  // After the start-up query: nothing until the switch is on again (the
  // ping and the query are not sent while it is off), then the beacon and
  // the position that fell due meanwhile.
  const std::vector<std::string> after(init_end + 1, tx.end());
  const std::vector<std::string> expected = {"\\x03",
                                             "MYCALL N0CALL\\r",
                                             "D\\r",
                                             "conv\\r",
                                             "@151430/ZOLT 1.14 on line.\\r",
                                             "@151432/3745.00N/12225.00W/Home\\r"};
  EXPECT_EQ(after, expected);
  EXPECT_EQ(good.State("on").at("XmtOn"), "-1");
}

TEST(TransmitControls, ObjectsSwitchedOnAreDueAtOnce) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 60\nkey Ctrl-U\nwait 1\nstate off\nkey Ctrl-U\nstate on\n"
                                        "wait 2\nstate sent\n",
                                    "tx_objects_on");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto on = run.State("on");
  EXPECT_EQ(on.at("ObjectPeriod"), "0");
  EXPECT_EQ(on.at("NextObjectTime"), "52261");
  // The object pass ran at the next cycle: due again one increment later.
  const auto sent = run.State("sent");
  EXPECT_EQ(sent.at("ObjectPeriod"), on.at("TxIncrement"));
  EXPECT_NEAR(Val(sent.at("NextObjectTime")), 52262 + Val(on.at("TxIncrement")), 0.01);
}

}  // namespace
}  // namespace zolt
