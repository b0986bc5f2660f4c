// The sample files the help pages name, as the build makes them from the
// scripts of data/samples: Ctrl-L lists and loads the backups and Ctrl-R
// replays the track histories from the data folder, and a file of the same
// name in the folder ZOLT runs from comes first.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() + "start\nwait 30\n";

ScenarioOptions WithSamples() {
  ScenarioOptions how;
  how.more_data_dirs = {kSampleDir};
  return how;
}

std::vector<std::string> SampleLines(const std::string& name) {
  std::ifstream in(kSampleDir + "/" + name, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The POSITS record of a station in a state dump, "" when it has none.
std::string PositOf(const std::map<std::string, std::string>& state, const std::string& name) {
  for (const auto& [key, value] : state)
    if (key.rfind("PositList[", 0) == 0 && key != "PositList[0]" && Trim(value.substr(0, 10)) == name) return value;
  return "";
}

// The replay's title at row 1, column 24, as far as the controls box at
// column 44 leaves it.
std::string Title(const std::vector<std::string>& snap) { return Row(snap, 1).substr(23, 20); }

// D-53
TEST(SampleFiles, EachSampleBackupIsListedAndLoads) {
  const struct {
    const char* file;
    const char* stations;  // LATEST and POSITS entries: one a unit
    const char* lat;
    const char* lon;
    const char* range;
    const char* unit;
    const char* record;  // where the unit was last, as the script reported it
  } cases[] = {
      // The runners, the lead car, the pace group and the sweep bus, with
      // the start, the finish, three aid stations and the first aid tent.
      {"MARTHON.BK", "14", "37.792", "122.425", "4", "FINISH",
       "*180800/3746.24N/12223.22W/000/000/Finish - Mission Bay"},
      // Five players a side, the ball, the 50 yard line and the two goals.
      {"FBALL.BK", "14", "37.7668", "122.4555", "2", "BALL", "/090/000/Extra point good"},
      // 32 pieces and the board; the last move mates on d8.
      {"CHESS.BK", "33", "37.7", "122.75", "8", "W-ROOK-H", "/3745.50N/12245.63W/000/000/rook d8 17.Rd8#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ScenarioRun run = RunScenarioText(
        kSetup + "key Ctrl-L\nwait 1\nsnap list\nkey \"" + c.file + "\" Enter\nwait 1\nstate loaded\nsnap loaded\n",
        std::string("sample_load_") + c.file, WithSamples());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Row(run.Snap("list"), 3), "CHESS.BK        FBALL.BK        MARTHON.BK");
    const auto st = run.State("loaded");
    EXPECT_EQ(st.at("LastError"), "0");
    EXPECT_EQ(st.at("CurrentScreen"), "LATEST");
    EXPECT_EQ(st.at("LatestCount"), c.stations);
    EXPECT_EQ(st.at("PositCount"), c.stations);
    EXPECT_EQ(st.at("MapCenterLat"), c.lat);
    EXPECT_EQ(st.at("MapCenterLon"), c.lon);
    EXPECT_EQ(st.at("ViewRange"), c.range);
    const std::string record = PositOf(st, c.unit);
    ASSERT_FALSE(record.empty()) << c.unit;
    EXPECT_EQ(record[17], '*');  // reported by another station
    EXPECT_NE(record.find(c.record), std::string::npos) << record;
  }
}

TEST(SampleFiles, TheMarathonTrackReplaysFromTheDataFolder) {
  const std::vector<std::string> track = SampleLines("MARTHON.HST");
  ASSERT_GT(track.size(), 50u);
  // Every unit, then only the lead runner.
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "key Ctrl-R \"F\" Enter\nwait 1\nsnap list\n"
                                              "key \"MARTHON.HST\" Enter Enter Enter\nwait 120\nsnap all\n"
                                              "key Ctrl-R \"F\" Enter \"marthon.hst\" Enter \"BIB-101\" Enter Enter\n"
                                              "wait 60\nsnap one\n",
                                          "sample_replay_marathon", WithSamples());
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("list"), 13), "CHESS.HST       FBALL.HST       MARTHON.HST");
  // The first line is the title; every record after it is shown in turn,
  // the last one left on row 25.
  const auto all = run.Snap("all");
  EXPECT_EQ(Title(all), "TRACK of " + Left(track.front(), 11));
  EXPECT_EQ(Row(all, 25), RTrim(Left(track.back(), 79)));
  std::string last_lead;
  for (size_t i = 1; i < track.size(); ++i)
    if (StartsWith(track[i], "BIB-101")) last_lead = track[i];
  ASSERT_FALSE(last_lead.empty());
  EXPECT_EQ(Row(run.Snap("one"), 25), RTrim(Left(last_lead, 79)));
}

TEST(SampleFiles, EachSampleTrackReplaysToItsLastRecord) {
  for (const char* file : {"FBALL.HST", "CHESS.HST"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> track = SampleLines(file);
    ASSERT_GT(track.size(), 50u);
    const ScenarioRun run =
        RunScenarioText(kSetup + "key Ctrl-R \"F\" Enter \"" + file + "\" Enter Enter Enter\nwait 120\nsnap end\n",
                        std::string("sample_replay_") + file, WithSamples());
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto end = run.Snap("end");
    EXPECT_EQ(Title(end), "TRACK of " + Left(track.front(), 11));
    EXPECT_EQ(Row(end, 25), RTrim(Left(track.back(), 79)));
  }
}

// D-53
TEST(SampleFiles, AFileOfTheCurrentFolderComesBeforeTheSample) {
  const ScenarioRun run =
      RunScenarioText("file MARTHON.BK\n 0             0             0             0 \n 1  2  8 \nend\n" + kSetup +
                          "key Ctrl-L\nwait 1\nsnap list\nkey \"MARTHON.BK\" Enter\nwait 1\nstate loaded\n",
                      "sample_shadowed", WithSamples());
  ASSERT_EQ(run.status, 0) << run.errors;
  // Listed once, and read from the current folder.
  EXPECT_EQ(Row(run.Snap("list"), 3), "CHESS.BK        FBALL.BK        MARTHON.BK");
  EXPECT_EQ(Row(run.Snap("list"), 4), "");
  const auto st = run.State("loaded");
  EXPECT_EQ(st.at("LastError"), "0");
  EXPECT_EQ(st.at("LatestCount"), "0");
  EXPECT_EQ(st.at("MapCenterLat"), "1");
  EXPECT_EQ(st.at("ViewRange"), "8");
}

}  // namespace
}  // namespace zolt
