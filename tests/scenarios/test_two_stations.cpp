// Two ZOLT programs on one radio channel: each runs on its own headless
// platform with its own simulated TNC, and the two TNCs share a channel, so
// that what one sends the other hears. Both run in this one thread, in
// turns: the one whose simulated clock is behind makes the next pass of its
// main loop. Nothing depends on real time or on thread scheduling, so the
// run is the same every time and takes a fraction of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/state_dump.h"
#include "platform/headless/headless.h"
#include "program/mainloop.h"
#include "program/startup.h"
#include "support/scenario.h"
#include "text/text.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

std::string Config(const std::string& call, const std::string& posit) {
  return ConfigScript({.home = Pad(call, 10) + "151430 +151430/" + posit, .lon = "122.4", .range = "20"});
}

// One program: its folder, platform and state, started and then run a pass
// at a time.
class Station {
 public:
  Station(const std::string& name, const std::string& script, tnc2::Channel* channel)
      : dir_(Folder(name)), pf_(dir_, ZOLT_TEST_DATA_DIR, name + ".zs", ScriptReader(script)), app_(pf_) {
    pf_.UseChannel(channel);
    pf_.state_dumper = [this] { return DumpState(app_.st); };
    ready_ = pf_.OpenLogs() && pf_.RunUntilStart();
    if (!ready_) return;
    Run([this] { StartUp(app_, Options{}); });
  }

  bool Running() const { return ready_ && !ended_; }
  double Clock() { return pf_.Monotonic(); }
  void Pass() {
    Run([this] { MainLoopPass(app_); });
  }
  const State& st() const { return app_.st; }
  const std::string& Failure() const { return pf_.Failure(); }

 private:
  static std::string Folder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-out" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  // The script running out ends the program, as it ends a scenario run.
  template <typename F>
  void Run(F step) {
    try {
      step();
    } catch (const ProgramExit&) {
      ended_ = true;
    }
  }

  std::string dir_;
  HeadlessPlatform pf_;
  App app_;
  bool ready_ = false;
  bool ended_ = false;
};

void RunTogether(Station& a, Station& b) {
  while (a.Running() || b.Running()) {
    Station& next = !b.Running() || (a.Running() && a.Clock() <= b.Clock()) ? a : b;
    next.Pass();
  }
}

int FindStation(const State& st, const std::string& call) {
  for (int i = 1; i <= st.LatestCount; ++i)
    if (st.LatestList[static_cast<size_t>(i)].Cols(1, 10) == Pad(call, 10)) return i;
  return -1;
}

TEST(TwoStations, AMessageIsStoredAcknowledgedAndTheQueueMovesOn) {
  tnc2::Channel channel;  // outlives both programs' TNCs
  Station a("two_stations_a",
            Config("N0CALL", "3745.00N/12225.00W/Alpha") +
                "start\nwait 30\n"
                "key \"S\" \"N1CALL\" Enter \"hello there\" Enter \"S\" Enter \"and again\" Enter\n"
                "wait 300\n",
            &channel);
  Station b("two_stations_b", Config("N1CALL", "3750.00N/12230.00W/Bravo") + "start\nwait 340\n", &channel);
  ASSERT_TRUE(a.Running() && b.Running()) << a.Failure() << b.Failure();
  RunTogether(a, b);
  EXPECT_EQ(a.Failure(), "");
  EXPECT_EQ(b.Failure(), "");

  // B kept both lines, once each, as from N0CALL.
  ASSERT_EQ(b.st().InMessageCount, 2);
  EXPECT_EQ(b.st().InMessages[1], "N0CALL   :hello there{1");
  EXPECT_EQ(b.st().InMessages[2], "N0CALL   :and again{2");
  // A had both acknowledged, in order, and has nothing more to send.
  EXPECT_EQ(a.st().OutMessages[1], "N1CALL   *ACK*  there");
  EXPECT_EQ(a.st().OutMessages[2], "N1CALL   *ACK* gain");
  EXPECT_EQ(a.st().OutMessagePointer, 3);
  EXPECT_EQ(a.st().OutMessageCount, 2);
  EXPECT_EQ(a.st().InMessageCount, 0);

  // Each has the other on its LATEST list, with the other's beacon.
  for (const auto& [self, other, call] : {std::tuple{&a, &b, "N1CALL"}, std::tuple{&b, &a, "N0CALL"}}) {
    const int i = FindStation(self->st(), call);
    ASSERT_GT(i, 0) << call;
    EXPECT_EQ(self->st().LatestList[static_cast<size_t>(i)].From(18), other->st().LatestList[0].From(18)) << call;
    EXPECT_EQ(self->st().LastError, 0);
  }
}

}  // namespace
}  // namespace zolt
