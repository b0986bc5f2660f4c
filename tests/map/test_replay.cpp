// Track replay: records from memory or a track file drawn as a trail, the
// unit filter, the pace keys and the warp, on the simulated clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/replay.h"
#include "map/view.h"
#include "plot/plot.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

// A track record of `call` at 37 degrees `lat_min` north, 122 degrees
// `lon_min` west, standing still.
std::string Rec(const std::string& call, int lat_min, int lon_min) {
  return Pad(call, 9) + " 151430 !******/37" + TwoDigits(lat_min) + ".00N/122" + TwoDigits(lon_min) + ".00W/track of " +
         call;
}

// Records on a diagonal, 6 minutes apart, so that no trail, symbol or tag
// touches another.
std::vector<std::string> Diagonal(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (size_t k = 0; k < calls.size(); ++k)
    out.push_back(Rec(calls[k], 33 + 6 * static_cast<int>(k), 3 + 8 * static_cast<int>(k)));
  return out;
}

class ReplayTest : public ::testing::Test {
 protected:
  // `keys` are typed at the replay's questions and while it runs.
  void Start(const std::string& keys) {
    s = std::make_unique<StationApp>(StationDir(), "", keys);
    State& st = s->st;
    st.MapCenterLat = 37.75f;
    st.MapCenterLon = 122.25f;
    st.ViewRange = 64;
    st.PositList[0] = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";
  }
  void InMemory(const std::vector<std::string>& records) {
    State& st = s->st;
    st.TrackCount = static_cast<int>(records.size());
    for (size_t k = 0; k < records.size(); ++k) st.TrackHistory[k + 1] = records[k];
  }
  void TrackFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(std::filesystem::path(s->dir) / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  // Runs the replay; returns the simulated seconds it took.
  double Replay() {
    const double start = s->pf.Monotonic();
    TrackReplay(s->app);
    return s->pf.Monotonic() - start;
  }
  // Whether the trail's light cyan circle stands at the record's position.
  bool TrailAt(const std::string& record) {
    const Record80 r(record);
    const double lat = Val(r.Cols(26, 27)) + Val(r.Cols(28, 32)) / 60;
    const double lon = Val(r.Cols(35, 37)) + Val(r.Cols(38, 42)) / 60;
    const ScreenPoint p = ToScreen(s->st, lat, lon);
    int hits = 0;
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{3, 0}, {-3, 0}, {0, 2}, {0, -2}}) {
      bool hit = false;
      for (int ex = -1; ex <= 1; ++ex)
        for (int ey = -1; ey <= 1; ++ey)
          hit = hit || s->app.scr.PixelAt(Round(p.x) + dx + ex, Round(p.y) + dy + ey) == 11;
      hits += hit;
    }
    return hits >= 3;
  }
  std::vector<bool> Trails(const std::vector<std::string>& records) {
    std::vector<bool> out;
    for (const std::string& r : records) out.push_back(TrailAt(r));
    return out;
  }

  std::unique_ptr<StationApp> s;
};

TEST_F(ReplayTest, MemoryReplayRightAfterStartWaitsNoTime) {
  Start("key Enter Enter Enter\n");
  const auto records = Diagonal({"KB6A", "KB6B", "KB6C", "KB6D"});
  InMemory(records);
  EXPECT_EQ(Replay(), 0);
  EXPECT_EQ(Trails(records), std::vector<bool>(4, true));
  // Each record's symbol is erased when the next is drawn; the last stays.
  for (size_t k = 0; k < records.size(); ++k) {
    const ScreenPoint p = ToScreen(s->st, 37 + (33 + 6 * k) / 60.0, 122 + (3 + 8 * k) / 60.0);
    EXPECT_EQ(s->app.scr.PixelAt(Round(p.x) + 8, Round(p.y)), k + 1 == records.size() ? 15 : 0) << k;
  }
  EXPECT_EQ(s->Row(25), records.back());
  EXPECT_EQ(s->Row(5), "(S)low,(F)ast,(W)arp,(Q)uit or spc");
  EXPECT_EQ(s->st.CurrentScreen, "MAP");
  EXPECT_EQ(s->st.TrackCount, 4);  // the replay changes no list
}

TEST_F(ReplayTest, UnitAnswerIsAPrefixOfTheCall) {
  Start("key Enter \"ab1\" Enter Enter\n");
  const auto records = Diagonal({"AB1", "AB1CD", "AB1CD-2", "AB2XY", "KAB1"});
  InMemory(records);
  Replay();
  EXPECT_EQ(Trails(records), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(ReplayTest, FirstRecordErasesTheOwnSymbolTheRedrawDrewLast) {
  Start("key Enter Enter Enter\n");
  const auto records = Diagonal({"KB6A"});
  InMemory(records);
  RedrawMap(s->app);
  const ScreenPoint own = ToScreen(s->st, 37.75, 122 + 25.0 / 60);
  const int x = Round(own.x), y = Round(own.y);
  ASSERT_EQ(s->app.scr.PixelAt(x + 8, y), 14) << "the own object's symbol before the replay";
  Replay();
  EXPECT_EQ(s->app.scr.PixelAt(x + 8, y), 0);
  EXPECT_EQ(s->app.scr.PixelAt(x - 8, y), 0);
  EXPECT_TRUE(TrailAt(records[0]));
}

TEST_F(ReplayTest, AutomaticCentringFollowsAStationThatLeavesTheMiddle) {
  Start("key Enter Enter \"a\" Enter\n");
  // 64 miles: a station more than 64/55 degrees of latitude or 64/38 of
  // longitude from the centre moves the centre to it.
  InMemory({Rec("KB6A", 50, 40), Rec("KB6B", 59, 50)});
  s->st.TrackHistory[2] = "KB6B      151430 !******/3900.00N/12230.00W/far north";
  Replay();
  EXPECT_FLOAT_EQ(s->st.MapCenterLat, 39.0f);
  EXPECT_FLOAT_EQ(s->st.MapCenterLon, 122.5f);
}

TEST_F(ReplayTest, FixedCentreStaysWhereTheOperatorSetIt) {
  Start("key Enter Enter Enter\n");
  InMemory({"KB6B      151430 !******/3900.00N/12230.00W/far north"});
  Replay();
  EXPECT_FLOAT_EQ(s->st.MapCenterLat, 37.75f);
  EXPECT_FLOAT_EQ(s->st.MapCenterLon, 122.25f);
}

// K-36: upper-case S, F, W and Q do nothing.
TEST_F(ReplayTest, UpperCaseKeysDoNothing) {
  Start("key Enter Enter Enter \"SFWQ\"\n");
  const auto records = Diagonal({"KB6A", "KB6B", "KB6C", "KB6D", "KB6E"});
  InMemory(records);
  EXPECT_EQ(Replay(), 0);
  EXPECT_EQ(Trails(records), std::vector<bool>(5, true));
  EXPECT_EQ(s->st.ReplayDelay, 0);
}

TEST_F(ReplayTest, LowerCaseQEndsTheReplayAtOnce) {
  Start("key Enter Enter Enter \"xq\"\n");
  const auto records = Diagonal({"KB6A", "KB6B", "KB6C", "KB6D"});
  InMemory(records);
  Replay();
  EXPECT_EQ(Trails(records), (std::vector<bool>{true, true, false, false}));
}

TEST_F(ReplayTest, WarpShowsEveryOtherRecordReadAfterIt) {
  Start("key Enter Enter Enter \"w\"\n");
  const auto records = Diagonal({"KB6A", "KB6B", "KB6C", "KB6D", "KB6E", "KB6F", "KB6G"});
  InMemory(records);
  Replay();
  EXPECT_EQ(Trails(records), (std::vector<bool>{true, true, false, true, false, true, false}));
}

// K-36
TEST_F(ReplayTest, WarpCountsTheRecordsTheFilterRejects) {
  Start("key Enter \"KB6\" Enter Enter \"w\"\n");
  // After the warp on the first record: the 1st, 3rd and 5th read are
  // shown when they pass the filter; W1XYZ counts as read.
  const auto records = Diagonal({"KB6A", "W1XYZ", "KB6C", "KB6D", "KB6E"});
  InMemory(records);
  Replay();
  EXPECT_EQ(Trails(records), (std::vector<bool>{true, false, false, true, false}));
}

TEST_F(ReplayTest, BlankPausesUntilAKeyAndEndsTheWarp) {
  Start("key Enter Enter Enter \"w \" \"x\"\n");
  const auto records = Diagonal({"KB6A", "KB6B", "KB6C", "KB6D"});
  InMemory(records);
  Replay();
  // w on the 1st; the 2nd is shown and reads the blank, which ends the warp.
  EXPECT_EQ(Trails(records), std::vector<bool>(4, true));
  EXPECT_EQ(s->Row(4), "Any key to cont..");
}

// D-45
TEST_F(ReplayTest, SlowPaceIsFourSecondsARecord) {
  Start("key Enter Enter Enter \"s\"\n");
  InMemory(Diagonal({"KB6A", "KB6B", "KB6C"}));
  EXPECT_NEAR(Replay(), 12, 1e-6);  // from the first record on
  EXPECT_EQ(s->st.ReplayDelay, 4000);
}

// The scenario clock counts hundredths, so a pause of 1 ms takes one
// hundredth there.
// D-45
TEST_F(ReplayTest, FastPaceIsAMillisecondARecordAndIsKeptForTheNextReplay) {
  Start("key Enter Enter Enter \"f\" Enter Enter Enter\n");
  InMemory(Diagonal({"KB6A"}));
  EXPECT_EQ(Replay(), 0);  // the keys typed ahead for the next replay end its pause
  EXPECT_EQ(s->st.ReplayDelay, 1);
  InMemory(Diagonal({"KB6A", "KB6B", "KB6C"}));
  EXPECT_NEAR(Replay(), 0.03, 1e-6);
}

TEST_F(ReplayTest, ReceivedLinesWaitAtThePortWhileTheReplayRuns) {
  Start("key Enter Enter Enter \"s\"\nwait 1\nrx KB6ZZZ>BEACON:heard during the replay\n");
  InMemory(Diagonal({"KB6A", "KB6B"}));
  EXPECT_NEAR(Replay(), 8, 1e-6);  // the bytes did not cut a pause short
  EXPECT_EQ(s->st.LatestCount, 0);
  EXPECT_GT(s->pf.Port(1)->BytesWaiting(), 0);
}

TEST_F(ReplayTest, FileReplayShowsTheTitleAndRecordsAfterItASecondEach) {
  Start("key \"F\" Enter \"tktest.hst\" Enter Enter Enter\n");  // DOS names are the same in any case
  const auto lines = Diagonal({"TITLE", "KB6A", "KB6B"});
  TrackFile("TKTEST.HST", lines);
  TrackFile("old.hst", {lines[1]});
  EXPECT_NEAR(Replay(), 2, 1e-6);
  EXPECT_EQ(s->st.ReplayDelay, 1000);
  EXPECT_EQ(Trails(lines), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Mid(s->Row(1), 24, 55), "TRACK of " + Left(lines[0], 46));
}

// D-46: the title line is no record, even when it reads like one: nothing
// is shown again, no trail is left and no pause is made.
TEST_F(ReplayTest, ATrackFileOfOnlyItsTitleReplaysNothing) {
  Start("key \"F\" Enter \"TKTEST.HST\" Enter Enter Enter\n");
  const auto lines = Diagonal({"TITLE"});
  TrackFile("TKTEST.HST", lines);
  EXPECT_NEAR(Replay(), 0, 1e-6);
  EXPECT_EQ(Trails(lines), std::vector<bool>{false});
  EXPECT_EQ(Mid(s->Row(1), 24, 55), "TRACK of " + Left(lines[0], 46));
}

TEST_F(ReplayTest, FileQuestionListsTrackFilesOfAnyCase) {
  Start("key \"f\" Enter\nsnap files\nkey \"NONE.HST\" Enter Enter Enter\n");
  TrackFile("TK151430.HST", {Rec("KB6A", 40, 10)});
  TrackFile("old.hst", {Rec("KB6A", 40, 10)});
  TrackFile("notes.txt", {"x"});
  Replay();
  std::vector<std::string> rows;
  {
    std::ifstream in(std::filesystem::path(s->dir) / "files.txt");
    for (std::string row; std::getline(in, row);) rows.push_back(row);
  }
  ASSERT_GE(rows.size(), 21u);
  EXPECT_EQ(rows[10], " The following TRACK HISTORY files are in this directory:");
  EXPECT_EQ(rows[12], "TK151430.HST    old.hst");
  EXPECT_EQ(rows[20], " Enter Filename desired?");
  // A missing file ends the replay after the handler's notice.
  EXPECT_EQ(s->st.LastError, 0);
  EXPECT_EQ(Mid(s->Row(2), 60, 17), "NONE.HST-NotFound");
}

// D-45
TEST_F(ReplayTest, AKeyEndsAPauseAtOnce) {
  Start("key \"F\" Enter \"TKTEST.HST\" Enter Enter Enter\nwait 0.25\nkey \"x\"\n");
  TrackFile("TKTEST.HST", Diagonal({"TITLE", "KB6A", "KB6B"}));
  EXPECT_NEAR(Replay(), 1.25, 1e-6);
}

}  // namespace
}  // namespace zolt
