// The list screens as the operator pages them with the keys, end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() +
                           "start\n"
                           "wait 30\n";

// Stations KB6S01 .. KB6Snn, each with a beacon naming its number.
std::string Stations(int count) {
  std::string script;
  for (int k = 1; k <= count; ++k) {
    const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
    script += "rx KB6S" + n + ">BEACON:beacon " + n + "\n";
  }
  return script + "wait 1\n";
}

// The entries shown on rows 6 to 22, as their numbers (0 for the own line).
std::vector<int> Entries(const std::vector<std::string>& snap) {
  std::vector<int> entries;
  for (int row = 6; row <= 22; ++row) {
    const std::string text = Row(snap, row);
    if (text.rfind("N0CALL", 0) == 0)
      entries.push_back(0);
    else if (text.rfind("KB6S", 0) == 0)
      entries.push_back(std::stoi(text.substr(4, 2)));
  }
  return entries;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

TEST(StationsScreens, FortyStationsPagedWithTheKeys) {
  ScenarioRun run = RunScenarioText(kSetup + Stations(40) +
                                        "key \"l\"\nwait 1\nsnap last\n"
                                        "key PgUp\nwait 1\nsnap up1\n"
                                        "key PgUp\nwait 1\nsnap up2\n"
                                        "key PgDn\nwait 1\nsnap down\nstate s\n",
                                    "stations_paging");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto last = run.Snap("last");
  EXPECT_EQ(Entries(last), Range(24, 40));
  EXPECT_EQ(Row(last, 5).substr(68), "Pg 3 of 3 --");
  const auto up1 = run.Snap("up1");
  EXPECT_EQ(Entries(up1), Range(6, 22));
  EXPECT_EQ(Row(up1, 5).substr(68), "Pg 2 of 3 --");
  const auto up2 = run.Snap("up2");
  EXPECT_EQ(Entries(up2), Range(0, 16));
  EXPECT_EQ(Row(up2, 5).substr(68), "Pg 1 of 3 --");
  EXPECT_EQ(Entries(run.Snap("down")), Range(18, 34));
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LatestPage"), "18");
  EXPECT_EQ(st.at("ViewRange"), "64");  // paging left the map range alone
  EXPECT_EQ(st.at("CurrentScreen"), "LATEST");
}

TEST(StationsScreens, NewBeaconIsPrintedInItsRowOnTheLatestScreen) {
  ScenarioRun run =
      RunScenarioText(kSetup + Stations(5) + "key \"l\"\nwait 1\nrx KB6S03>BEACON:a new text\nwait 1\nsnap s\n",
                      "stations_latest_update");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("s"), 9), "KB6S03    151430 a new text");
}

TEST(StationsScreens, PositsScreenAndOrdering) {
  ScenarioRun run = RunScenarioText(kSetup +
                                        "rx KB6AAA>BEACON:!1234.56N/12345.67W/fixed\n"
                                        "rx LEADER>BEACON:@151429/1234.00N/12345.00W/090/010/front\n"
                                        "wait 1\nkey \"p\"\nwait 1\nsnap posits\n"
                                        "until 14:31:10\nrx KB6AAA>BEACON:later text\nwait 1\n"
                                        "key \"o\"\nwait 1\nsnap ordered\nstate s\n",
                                    "stations_posits");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto posits = run.Snap("posits");
  EXPECT_EQ(Row(posits, 7), "KB6AAA    151430 !******/1234.56N/12345.67W/fixed");
  EXPECT_EQ(Row(posits, 8), "LEADER   #151430 @151429/1234.00N/12345.00W/090/010/front");
  EXPECT_EQ(Row(posits, 23), " (!) fixed site,   (@) on-air posits,   (#) marked for special display using #");
  const auto ordered = run.Snap("ordered");
  EXPECT_EQ(Row(ordered, 7), "LEADER    151430 @151429/front");
  EXPECT_EQ(Row(ordered, 8), "KB6AAA    151431 later text");
  EXPECT_EQ(run.State("s").at("LastKey"), "L");
}

// K-92: the listing goes on from column 41 of row 25.
TEST(StationsScreens, AllScreenWaitsForAKeyEveryEighteenLines) {
  ScenarioRun run = RunScenarioText(kSetup + Stations(20) +
                                        "key \"a\"\nwait 1\nsnap paused\nkey Space\nwait 1\nsnap done\n"
                                        "key \"w\"\nwait 1\nsnap heard\n",
                                    "stations_all");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto paused = run.Snap("paused");
  EXPECT_EQ(Row(paused, 24), "******  hit any key to continue  ******");
  EXPECT_EQ(Row(paused, 23), "KB6S18    151430 beacon 18");
  // After the key the listing goes on from column 41 of row 25, and each
  // line end scrolls the page; row 24 is the controls line again.
  const auto done = run.Snap("done");
  EXPECT_EQ(Row(done, 22), "******  hit any key to continue  ******");
  EXPECT_EQ(Row(done, 23).substr(40), "KB6S19    151430 beacon 19");
  // The when-heard table of 20 stations scrolls the page three rows.
  const auto heard = run.Snap("heard");
  EXPECT_EQ(Row(heard, 2), "Time(Hrs) 14");
  EXPECT_EQ(Row(heard, 4), "KB6S01     1");
  EXPECT_EQ(Row(heard, 23), "KB6S20     1");
}

}  // namespace
}  // namespace zolt
