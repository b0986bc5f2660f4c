// Ctrl-L and Ctrl-R with more files than the page holds: the newest that
// fit are listed with a count of the rest, and the questions keep their
// rows, however many files there are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

const std::string kSetup = "tnc raw\n" + ConfigScript() + "start\nwait 30\n";

// The i-th of a run of dated names, written in this order: PREFIX01hhmm.EXT.
std::string DatedName(const std::string& prefix, int i, const std::string& ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%s01%02d%02d.%s", prefix.c_str(), i / 60, i % 60, ext.c_str());
  return name;
}

// `count` files, oldest first; each holds what `content` makes of its index.
template <typename Content>
std::string Files(const std::string& prefix, const std::string& ext, int count, Content content) {
  std::string script;
  for (int i = 0; i < count; ++i) script += "file " + DatedName(prefix, i, ext) + "\n" + content(i) + "end\n";
  return script;
}

// The names on a listing's row, five to a row of 16 columns.
std::string ListedRow(const std::string& prefix, const std::string& ext, int first, int n) {
  std::string row;
  for (int i = first; i < first + n; ++i) {
    const std::string name = DatedName(prefix, i, ext);
    row += name + (i + 1 < first + n ? std::string(16 - name.size(), ' ') : "");
  }
  return row;
}

// D-52
TEST(LongListings, ABackupListOfManyFilesFitsAboveItsQuestion) {
  // 150 backups, each with its index as the map centre's latitude.
  const std::string backups = Files("BK", "BK", 150, [](int i) {
    return " 0             0             0             0 \n " + std::to_string(i) + "  2  8 \n";
  });
  const ScenarioRun run = RunScenarioText(backups + kSetup +
                                              "key Ctrl-L\nwait 1\nsnap list\n"
                                              "key \"" +
                                              DatedName("BK", 149, "BK") + "\" Enter\nwait 1\nstate s\n",
                                          "long_backup_list");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto list = run.Snap("list");
  EXPECT_EQ(Row(list, 1), "Following backup files available on disk:");
  EXPECT_EQ(Row(list, 2), "");
  // Rows 3 to 20 hold the newest 90, in name order; row 21 the rest's count.
  for (int r = 3; r <= 20; ++r) EXPECT_EQ(Row(list, r), ListedRow("BK", "BK", 60 + 5 * (r - 3), 5)) << "row " << r;
  EXPECT_EQ(Row(list, 21), "... 60 older files not listed");
  EXPECT_EQ(Row(list, 22), "");
  EXPECT_EQ(Row(list, 23), "Enter file for reload (or CR for none):?");
  EXPECT_EQ(Row(list, 24), "");
  EXPECT_EQ(Row(list, 25), "");
  const auto st = run.State("s");
  EXPECT_EQ(st.at("LastError"), "0");
  EXPECT_EQ(st.at("MapCenterLat"), "149");
}

TEST(LongListings, TheListFillsItsRowsExactlyBeforeItCountsTheRest) {
  // 95 names fill rows 3 to 21; one more and row 21 counts the oldest six.
  const struct {
    int files;
    int first_listed;
    std::string row21;
  } cases[] = {
      {95, 0, ListedRow("BK", "BK", 90, 5)},
      {96, 6, "... 6 older files not listed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    const std::string backups = Files("BK", "BK", c.files, [](int) { return std::string("x\n"); });
    const ScenarioRun run = RunScenarioText(backups + kSetup + "key Ctrl-L\nwait 1\nsnap list\n",
                                            "long_backup_edge_" + std::to_string(c.files));
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto list = run.Snap("list");
    EXPECT_EQ(Row(list, 1), "Following backup files available on disk:");
    EXPECT_EQ(Row(list, 3), ListedRow("BK", "BK", c.first_listed, 5));
    EXPECT_EQ(Row(list, 21), c.row21);
    EXPECT_EQ(Row(list, 22), "");
    EXPECT_EQ(Row(list, 23), "Enter file for reload (or CR for none):?");
  }
}

// D-52
TEST(LongListings, ATrackFileListOfManyFilesLeavesTheReplayQuestionsTheirRows) {
  const std::string tracks = Files("TK", "HST", 70, [](int i) {
    return "track " + std::to_string(i) + "\nKB6AAA    151430 +151430/3746.00N/12226.00W/x\n";
  });
  const ScenarioRun run = RunScenarioText(tracks + kSetup +
                                              "key Ctrl-R \"F\" Enter\nwait 1\nsnap list\n"
                                              "key \"" +
                                              DatedName("TK", 69, "HST") +
                                              "\" Enter\nwait 1\nsnap unit\n"
                                              "key Enter\nwait 1\nsnap centring\n"
                                              "key Enter\nwait 1\nsnap replay\n",
                                          "long_track_list");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto list = run.Snap("list");
  EXPECT_EQ(Row(list, 1), " SET UP THE MAP DISPLAY TO THE DESIRED LOCATION AND SCALE FIRST...");
  EXPECT_EQ(Row(list, 3), " REPLAY from online Memory (RETURN), or from track history file (F)? F");
  EXPECT_EQ(Row(list, 11), " The following TRACK HISTORY files are in this directory:");
  // Rows 13 to 19: the newest 35; row 20: the count of the rest.
  for (int r = 13; r <= 19; ++r) EXPECT_EQ(Row(list, r), ListedRow("TK", "HST", 35 + 5 * (r - 13), 5)) << "row " << r;
  EXPECT_EQ(Row(list, 20), "... 35 older files not listed");
  EXPECT_EQ(Row(list, 21), " Enter Filename desired?");
  EXPECT_EQ(Row(list, 22), "");
  const auto unit = run.Snap("unit");
  EXPECT_EQ(Row(unit, 21), " Enter Filename desired? " + DatedName("TK", 69, "HST"));
  EXPECT_EQ(Row(unit, 22), " Enter one unit callsign, or RETURN to see all?");
  EXPECT_EQ(Row(unit, 20), Row(list, 20));
  EXPECT_EQ(Row(run.Snap("centring"), 23), " Fixed map center (RETURN) or Auto centering (A)?");
  EXPECT_NE(Row(run.Snap("replay"), 1).find("TRACK of track 69"), std::string::npos) << Row(run.Snap("replay"), 1);
}

}  // namespace
}  // namespace zolt
