// The main loop's order: received lines before keys, and a TNC that never
// stops sending still lets the operator's keys through.
#include <gtest/gtest.h>

#include "program/mainloop.h"
#include "receive/parser.h"
#include "support/test_app.h"

namespace zolt {
namespace {

// Runs the script's commands up to its first `wait`, so that keys and
// received lines are all waiting before the loop looks at them.
void LetEverythingArrive(TestApp& t) { t.pf().Wait(0.5, kWakeOnTime); }

// With transmission off, the once-a-second tasks send nothing (a beacon's
// command-mode visit would read the port and wait).
void Quiet(TestApp& t) {
  t.OpenTnc();
  t.st().MyCallTrimmed = "W1OWN";
  t.st().XmtOn = false;
}

TEST(MainLoop, ReceivedLinesComeBeforeAWaitingKey) {
  TestApp t("mainloop_order", "key \"l\"\nrx N0ABC>BEACON:hello\nwait 5\n");
  Quiet(t);
  t.st().CurrentScreen = "MAP";
  LetEverythingArrive(t);
  ASSERT_TRUE(t.pf().KeyWaiting());
  MainLoopPass(t.app());
  EXPECT_EQ(t.st().LatestCount, 1);
  EXPECT_TRUE(t.pf().KeyWaiting()) << "the key waits while the port has lines";
  MainLoopPass(t.app());
  EXPECT_FALSE(t.pf().KeyWaiting());
  EXPECT_EQ(t.st().CurrentScreen, "LATEST");
}

// D-68
TEST(MainLoop, AFloodOfLinesStillLetsAKeyThrough) {
  std::string flood = "rxraw \"";
  for (int i = 0; i < 250; ++i) flood += "N0ABC>BEACON:line " + std::to_string(i) + "\\r\\n";
  TestApp t("mainloop_flood", "key \"l\"\n" + flood + "\"\nwait 5\n");
  Quiet(t);
  t.st().CurrentScreen = "MAP";
  LetEverythingArrive(t);
  MainLoopPass(t.app());  // cut short after its share of lines
  EXPECT_TRUE(ReceivedWaiting(t.app()));
  EXPECT_TRUE(t.pf().KeyWaiting());
  MainLoopPass(t.app());  // the key's turn
  EXPECT_EQ(t.st().CurrentScreen, "LATEST");
  EXPECT_TRUE(ReceivedWaiting(t.app()));
  for (int pass = 0; pass < 5 && ReceivedWaiting(t.app()); ++pass) MainLoopPass(t.app());
  EXPECT_FALSE(ReceivedWaiting(t.app()));
  EXPECT_EQ(t.st().LatestList[1].Trimmed().substr(17), "line 249");
}

// D-75: a burst of receiver lines read in at once is handled a line a
// pass, the lines already read counting towards the 32 bytes as well as
// those still at the port: 92 bytes come in one read, and the LAT, LON and
// SPEED lines take the first three passes, leaving 24 bytes.
TEST(MainLoop, ABurstOfReceiverLinesIsReadLineByLine) {
  TestApp t("mainloop_nav_burst",
            "nav     LAT    37 45.12N\nnav     LON   122 25.34W\n"
            "nav   SPEED 12.5   HDG 270\nnav   SPEED 12.5   HDG 270\nwait 10\n",
            "satnav\n");
  Quiet(t);
  t.st().SatnavPort = true;
  std::string error;
  ASSERT_NE(t.pf().OpenPort(2, "COM2:", 600, &error), nullptr) << error;
  LetEverythingArrive(t);
  for (int pass = 0; pass < 3; ++pass) MainLoopPass(t.app());
  EXPECT_EQ(t.st().PositList[0].Trimmed().substr(25), "3745.12N/12225.34W/270/ 12/SATNAV Fix");
}

TEST(MainLoop, IdleLoopWaitsForTheNextWholeSecond) {
  TestApp t("mainloop_idle", "wait 10\n");
  Quiet(t);
  const double start = t.pf().Clock();
  MainLoopPass(t.app());
  const double after = t.pf().Clock();
  EXPECT_DOUBLE_EQ(after, std::floor(start) + 1);
  MainLoopPass(t.app());
  EXPECT_DOUBLE_EQ(t.pf().Clock(), after + 1);
}

}  // namespace
}  // namespace zolt
