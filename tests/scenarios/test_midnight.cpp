// A command still open when the clock passes midnight: the loop goes on at
// once afterwards, with the clock tasks, the time stamps and the sends of
// the new day, as it does at any other second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

struct OpenCommand {
  const char* name;
  const char* command;  // the keys and waits of the command, ending past its close
  int row;              // where the open command shows at 23:59:58 (snapshot "open")
  const char* shown;    // the start of that row
};

void PrintTo(const OpenCommand& c, std::ostream* os) { *os << c.name; }

// The seconds of the day of a tx.log stamp "HH:MM:SS.cc|...".
double StampSeconds(const std::string& line) {
  return std::stod(line.substr(0, 2)) * 3600 + std::stod(line.substr(3, 2)) * 60 + std::stod(line.substr(6, 5));
}

class MidnightTest : public ::testing::TestWithParam<OpenCommand> {};

// D-140
TEST_P(MidnightTest, TheLoopGoesOnAfterACommandOpenAtMidnight) {
  const OpenCommand& c = GetParam();
  ScenarioRun run = RunScenarioText("clock 2026-06-15 23:58:00\ntnc raw\n" + ConfigScript() +
                                        "start\nwait 2\n"
                                        "rx KB6AAA>BEACON:!3746.00N/12226.00W/first\n"
                                        "until 23:59:30\n" +
                                        c.command + "until 00:00:40\nstate after\nuntil 00:02:30\nstate later\n",
                                    std::string("midnight_") + c.name);
  ASSERT_EQ(run.status, 0) << run.errors;
  // The command was open before midnight.
  EXPECT_EQ(Row(run.Snap("open"), c.row).rfind(c.shown, 0), 0u) << Row(run.Snap("open"), c.row);
  // The stamps are those of the new day's minutes.
  EXPECT_EQ(run.State("after").at("NowStamp"), "160000");
  EXPECT_EQ(run.State("later").at("NowStamp"), "160002");
  // The TNC hears from the program in the new day: after midnight each kind
  // falls due its period after it, and the first send of the day goes out at
  // the first whole second past the shorter period, as on any other night
  // (the add dialogue's own object goes at once, before it).
  const auto after = run.State("after");
  const double due = std::floor(std::min(std::stod(after.at("BeaconPeriod")), std::stod(after.at("PositPeriod")))) + 1;
  double first_after_midnight = -1;
  bool crossed = false;
  double last = 0;
  std::istringstream log(run.TxLog());
  for (std::string line; std::getline(log, line);) {
    if (line.size() < 12) continue;
    const double t = StampSeconds(line);
    if (t < last) crossed = true;
    last = t;
    // The beacon's visit to command mode starts with Ctrl-C.
    if (crossed && first_after_midnight < 0 && line.substr(12) == "\\x03") first_after_midnight = t;
  }
  ASSERT_TRUE(crossed) << "nothing sent after midnight:\n" << run.TxLog();
  ASSERT_GE(first_after_midnight, 0) << "no beacon after midnight:\n" << run.TxLog();
  EXPECT_EQ(first_after_midnight, due) << run.TxLog();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MidnightTest,
    ::testing::Values(
        // The add dialogue begun at 23:59:35, its answers typed at 00:00:05.
        OpenCommand{"add_dialogue",
                    "until 23:59:35\nkey Alt-D\nuntil 23:59:58\nsnap open\nuntil 00:00:05\n"
                    "key \"4012.50N\" Enter \"10530.25W\" Enter \"TEST1\" Enter Enter Enter Enter Enter \"y\" Enter\n",
                    23, "Latitude (LLmm.xxN)?"},
        // The LATEST menu opened at 23:59:46 on KB6AAA gives up 30 seconds later.
        OpenCommand{"latest_menu",
                    "until 23:59:40\nkey \"L\" Down Down\nuntil 23:59:46\nkey Enter\nuntil 23:59:58\nsnap open\n", 25,
                    "***| RETURN=cancl | SPC=show map"}),
    [](const ::testing::TestParamInfo<OpenCommand>& info) { return info.param.name; });

}  // namespace
}  // namespace zolt
