// Typed positions and the add and correct dialogue, end to end: the
// prompts on row 23, the record built on row 24, what is stored after the
// "Y" and what goes on the air.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/scenario.h"

namespace zolt {
namespace {

// The map at 40.2 N, 105.5 W, range 64; the own station away from the centre.
const std::string kConfig =
    "tnc raw\n" +
    ConfigScript({.home = "N0CALL    151430 +151430/4030.00N/10600.00W/Home", .lat = "40.2", .lon = "105.5"});
const std::string kSetup = kConfig + "start\nwait 30\n";

// The keys of one whole dialogue after the position: name (for an add),
// course, speed, comment, time and the answer to the PosCor question.
std::string Dialogue(const std::string& course, const std::string& speed, const std::string& comment,
                     const std::string& time, const std::string& confirm) {
  auto typed = [](const std::string& answer) {
    return answer.empty() ? std::string("Enter") : "\"" + answer + "\" Enter";
  };
  return "key " + typed(course) + " " + typed(speed) + " " + typed(comment) + " " + typed(time) + " " + typed(confirm) +
         "\nwait 1\n";
}

std::string TypedAdd(const std::string& lat, const std::string& lon, const std::string& name) {
  auto typed = [](const std::string& answer) {
    return answer.empty() ? std::string("Enter") : "\"" + answer + "\" Enter";
  };
  return "key Alt-D " + typed(lat) + " " + typed(lon) + " " + typed(name) + "\n";
}

// The entries of the lists and their counters, for comparing before and after.
std::map<std::string, std::string> Lists(const std::map<std::string, std::string>& state) {
  std::map<std::string, std::string> lists;
  for (const auto& [name, value] : state) {
    if (name.rfind("PositList[", 0) == 0 || name.rfind("LatestList[", 0) == 0 || name.rfind("PositMarks[", 0) == 0 ||
        name.rfind("HeardCounts[", 0) == 0 || name.rfind("TrackHistory[", 0) == 0 || name == "PositCount" ||
        name == "LatestCount" || name == "TrackCount" || name == "AllCount")
      lists[name] = value;
  }
  return lists;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// K-125: row 22 reads "Cursr@" over "Hooked CALL" and the station is released.
TEST(PositionEntry, TypedAddBuildsTheRecordStepByStepAndSendsTheObject) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "key Alt-D\nwait 1\nsnap lat\n"
                                              "key \"4012.50N\" Enter\nwait 1\nsnap lon\n"
                                              "key \"10530.25W\" Enter\nwait 1\nsnap name\n"
                                              "key \"TEST1\" Enter\nwait 1\nsnap course\n"
                                              "key \"45\" Enter\nwait 1\nsnap speed\n"
                                              "key \"10\" Enter\nwait 1\nsnap comment\n"
                                              "key \"hello\" Enter\nwait 1\nsnap time\n"
                                              "key Enter\nwait 1\nsnap poscor\nstate poscor\n"
                                              "key \"y\" Enter\nstate done\nsnap done\nwait 3\n",
                                          "entry_typed_add");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("lat"), 23), "Latitude (LLmm.xxN)?");
  EXPECT_EQ(Row(run.Snap("lon"), 23), "Longitude (LLLmm.xxW)?");
  EXPECT_EQ(Row(run.Snap("name"), 23), "Enter callsign or object name to add?");

  const auto course = run.Snap("course");
  EXPECT_EQ(Row(course, 23), "Enter new COURSE (000)?");
  EXPECT_EQ(Row(course, 24), "POS: TEST1     151430 +151430/4012.50N/10530.25W/object");
  EXPECT_EQ(Row(course, 25), "");
  EXPECT_EQ(Row(run.Snap("speed"), 23), "Enter new SPEED  (000)?");
  EXPECT_EQ(Row(run.Snap("speed"), 24), "POS: TEST1     151430 +151430/4012.50N/10530.25W/045/ct");
  const auto comment = run.Snap("comment");
  EXPECT_EQ(Row(comment, 23), "Enter new or modified comments (or hit CR if same)?");
  EXPECT_EQ(Row(comment, 24), "POS: TEST1     151430 +151430/4012.50N/10530.25W/045/010/");
  // The comment is typed in column 53, where it goes in the record.
  const auto time = run.Snap("time");
  EXPECT_EQ(Row(time, 23), "At what time (CR if now)?");
  EXPECT_EQ(Row(time, 24), "POS: TEST1     151430 +151430/4012.50N/10530.25W/045/010/hello");
  EXPECT_EQ(Row(run.Snap("poscor"), 23), "PosCor position correct and accurate (y/n)?");
  // Nothing is stored before the answer, but the record waits in ObjectList.
  const auto poscor = run.State("poscor");
  EXPECT_EQ(poscor.at("PositCount"), "0");
  EXPECT_EQ(poscor.at("LatestCount"), "0");
  EXPECT_EQ(poscor.at("ObjectCount"), "1");
  EXPECT_EQ(poscor.at("ObjectList[1]"), "TEST1     151430 +151430/4012.50N/10530.25W/045/010/hello");

  const std::string record = "TEST1     151430 +151430/4012.50N/10530.25W/045/010/hello";
  const auto done = run.State("done");
  EXPECT_EQ(done.at("PositCount"), "1");
  EXPECT_EQ(done.at("PositList[1]"), record);
  EXPECT_EQ(done.at("LatestCount"), "1");
  EXPECT_EQ(done.at("LatestList[1]"), "TEST1     151430 +151430/hello");
  EXPECT_EQ(done.at("TrackHistory[" + done.at("TrackCount") + "]"), record);
  EXPECT_EQ(done.at("ObjectCount"), "0");
  EXPECT_EQ(done.at("ObjectPeriod"), "0");
  EXPECT_EQ(done.at("Hooked"), "0");                              // released at the end
  EXPECT_NEAR(std::stod(done.at("CursorLat")), 40.208333, 1e-4);  // moved onto the new station
  EXPECT_NEAR(std::stod(done.at("CursorLon")), 105.504167, 1e-4);
  EXPECT_EQ(done.count("PositMarks[1]"), 0u);
  const auto shown = run.Snap("done");
  EXPECT_EQ(Row(shown, 22), "Cursr@ TEST1");
  EXPECT_EQ(Row(shown, 25), "");
  EXPECT_TRUE(HasLine(run.TxLines(), "TEST1    *151430/4012.50N/10530.25W/045/010/hello\\r")) << run.TxLog();

  // Plotted as an own object: a yellow circle of radius 8 at its place.
  const Picture pic = ReadPicture(run.dir + "/done.png");
  // 4012.50N is half a minute north of the centre 40.2 N: 0.5 / 60 x 187.5 =
  // 1.5625 pixels up, y = 198.44; 10530.25W a quarter minute west of
  // 105.5 W: 0.25 / 60 x 187.5 x 1.2 x cos(40.2 / 57.296) = 0.7813 x 0.9166 =
  // 0.716 pixels left, x = 319.28. The circle's centre is the whole pixel
  // (319, 198).
  const int x = 319, y = 198;
  ASSERT_EQ(pic.height, 350);
  EXPECT_EQ(pic.At(x - 8, y), 0xFFFF55u);
  EXPECT_EQ(pic.At(x + 8, y), 0xFFFF55u);
}

// K-124: the questions print over row 23 without clearing it first: the
// end of a comment typed out to column 79 stays beside the next question,
// which reaches column 78.
TEST(PositionEntry, AQuestionOnRow23LeavesTheEndOfALongerTextThere) {
  const std::string comment = "abcdefghijklmnopqrstuvwxy01";  // 27 characters: columns 53 to 79
  const ScenarioRun run = RunScenarioText(kSetup + TypedAdd("4012.50N", "10530.25W", "LONG1") +
                                              "key \"45\" Enter \"10\" Enter \"" + comment +
                                              "\" Enter\nwait 1\nsnap time\n",
                                          "entry_row23_overprint");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("time"), 23), "At what time (CR if now)?" + std::string(78 - 25, ' ') + "1");
}

TEST(PositionEntry, TypedPositionsAreCheckedOnlyByTheirLength) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              // five characters of latitude: 16 in all
                                              "key Alt-D \"4012N\" Enter \"10530.25W\" Enter\nwait 1\nsnap short\n"
                                              // an empty latitude
                                              "key Enter \"10530.25W\" Enter\nwait 1\nsnap empty\n"
                                              // blanks around the answers do not count
                                              "key \"  4012.50N  \" Enter \" 10530.25W\" Enter\nwait 1\nsnap trimmed\n"
                                              "key Enter\nwait 1\nstate noname\n" +
                                              // 17 characters split 9 and 8: taken as typed
                                              TypedAdd("4012.505N", "10530.25", "ODD") + Dialogue("", "", "", "", "Y") +
                                              "state odd\n"
                                              // both empty cancels
                                              "key Alt-D Enter Enter\nwait 1\nsnap cancel\nstate cancel\n",
                                          "entry_typed_length");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("short"), 22), "Redo from start...");
  EXPECT_EQ(Row(run.Snap("short"), 23), "Latitude (LLmm.xxN)?");
  EXPECT_EQ(Row(run.Snap("empty"), 22), "Redo from start...");
  EXPECT_EQ(Row(run.Snap("empty"), 23), "Latitude (LLmm.xxN)?");
  EXPECT_EQ(Row(run.Snap("trimmed"), 23), "Enter callsign or object name to add?");
  // An empty name ends the add with nothing stored.
  EXPECT_EQ(run.State("noname").at("PositCount"), "0");
  EXPECT_EQ(run.State("noname").at("CurrentPosit"), "0");

  const auto odd = run.State("odd");
  EXPECT_EQ(odd.at("PositList[1]"), "ODD       151430 +151430/4012.505N/10530.25/object");
  EXPECT_EQ(odd.at("LatestList[1]"), "ODD       151430 +151430/object");

  const auto cancel = run.State("cancel");
  EXPECT_EQ(cancel.at("LastKey"), "ADD");
  EXPECT_EQ(Lists(cancel), Lists(odd));
  EXPECT_EQ(Row(run.Snap("cancel"), 23), "");
}

// K-127: letters stored as typed count as 0; with both 0 the comment goes to column 45.
TEST(PositionEntry, CourseSpeedCommentTimeAndNameRules) {
  const ScenarioRun run =
      RunScenarioText(kSetup + TypedAdd("4012.50N", "10530.25W", "CSE1234") + Dialogue("1234", "5", "", "1230", "Y") +
                          TypedAdd("4012.50N", "10530.25W", "ZEROCS") + Dialogue("0", "0", "at rest", "", "Y") +
                          TypedAdd("4012.50N", "10530.25W", "ABCDEFGHIJKL") + Dialogue("", "", "", "", "Y") +
                          TypedAdd("4012.50N", "10530.25W", "lead7") + Dialogue("abc", "5", "", "", "Y") + "state s\n",
                      "entry_field_rules");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto st = run.State("s");
  EXPECT_EQ(st.at("PositCount"), "4");
  // 1234 keeps its last three digits; 1230 is day 00, 12:30.
  EXPECT_EQ(st.at("PositList[1]"), "CSE1234   151430 +001230/4012.50N/10530.25W/234/005/object");
  // Course and speed 0: the comment starts at column 45, over the fields.
  EXPECT_EQ(st.at("PositList[2]"), "ZEROCS    151430 +151430/4012.50N/10530.25W/at rest");
  EXPECT_EQ(st.at("LatestList[2]"), "ZEROCS    151430 +151430/at rest");
  // The tenth character of a long name stays in column 10.
  EXPECT_EQ(st.at("PositList[3]"), "ABCDEFGHIJ151430 +151430/4012.50N/10530.25W/object");
  // Letters are stored as typed and count as 0; the name keeps its case
  // and is marked as a leader.
  EXPECT_EQ(st.at("PositList[4]"), "lead7     151430 +151430/4012.50N/10530.25W/abc/005/object");
  EXPECT_EQ(st.at("PositMarks[4]"), "-1");
  EXPECT_EQ(st.count("PositMarks[1]"), 0u);
}

TEST(PositionEntry, CtrlFSetsTheOwnPositionWithoutHooking) {
  const ScenarioRun run = RunScenarioText(
      "tnc raw\nstart\nkey \"N0CALL\" Enter Enter Enter Enter\nwait 30\nstate first\n"
      "key Ctrl-F \"3900.00N\" Enter \"10400.00W\" Enter\nwait 1\nsnap course\n" +
          Dialogue("", "", "", "", "Y") + "snap done\nstate done\n" + "key Ins\nwait 1\nsnap ins\n",
      "entry_ctrl_f");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("first").at("OwnPositionUnset"), "-1");
  EXPECT_EQ(Row(run.Snap("course"), 24), "POS: N0CALL    151430 +151430/3900.00N/10400.00W/Default Posit");
  const auto done = run.State("done");
  EXPECT_EQ(done.at("PositList[0]"), "N0CALL    151430 +151430/3900.00N/10400.00W/Default Posit");
  EXPECT_EQ(done.at("OwnPositionUnset"), "0");
  EXPECT_EQ(done.at("Hooked"), "0");
  EXPECT_EQ(done.at("LastKey"), "FIX");
  EXPECT_EQ(done.at("PositCount"), "0");
  EXPECT_EQ(done.at("LatestCount"), "0");
  const auto shown = run.Snap("done");
  EXPECT_EQ(Row(shown, 22).substr(0, 6), "Cursr@");
  EXPECT_EQ(Row(shown, 22).find("Hooked"), std::string::npos);
  EXPECT_NE(Row(shown, 24).find("UPLNK"), std::string::npos);  // the controls line again
  // With the own position set and nothing hooked, Ins does nothing.
  EXPECT_EQ(Row(run.Snap("ins"), 23).find("COURSE"), std::string::npos);
}

TEST(PositionEntry, InsPlacesTheOwnStationAtTheCursorOnTheFirstRun) {
  const ScenarioRun run = RunScenarioText(
      "tnc raw\nstart\nkey \"N0CALL\" Enter Enter Enter Enter\nwait 30\n"
      "key Ins\nwait 1\nsnap course\n" +
          Dialogue("", "", "", "", "Y") + "state done\nsnap done\n",
      "entry_first_ins");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The question is printed over what row 23 held, in its own 48 columns.
  EXPECT_EQ(Row(run.Snap("course"), 23).substr(0, 48), "Enter new COURSE (000)? " + std::string(24, ' '));
  const auto done = run.State("done");
  EXPECT_EQ(done.at("OwnPositionUnset"), "0");
  EXPECT_EQ(done.at("PositList[0]").substr(0, 25), "N0CALL    151430 +151430/");
  EXPECT_NE(done.at("PositList[0]").substr(25, 7), "0000.00");
  EXPECT_EQ(done.at("Hooked"), "0");
}

TEST(PositionEntry, CorrectingAStationMakesItAnOwnObjectOnTheAir) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\n"
                                              "key Right Right Right Down Down Down Enter \"8\"\nwait 1\nsnap moved\n"
                                              "key Ins\nwait 1\nsnap course\n" +
                                              Dialogue("90", "", "", "", "Y") + "state done\nwait 3\n",
                                          "entry_correct_station");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto moved = run.Snap("moved");
  // The cursor readout: " Lat  40 DD.DDN" on row 2, " Lon 105 DD.DDW" on row 3.
  const std::string lat = Row(moved, 2).substr(6, 2) + Row(moved, 2).substr(9, 6);
  const std::string lon = Row(moved, 3).substr(5, 3) + Row(moved, 3).substr(9, 6);
  const auto done = run.State("done");
  const std::string record = done.at("PositList[1]");
  EXPECT_EQ(record.substr(0, 25), "W1AAA     151430 +151430/");
  EXPECT_EQ(record.substr(25, 8), lat);
  EXPECT_EQ(record.substr(34, 9), lon);
  EXPECT_EQ(record.substr(43), "/090/000/alpha");
  EXPECT_EQ(done.at("PositCount"), "1");
  EXPECT_EQ(done.at("LatestList[1]"), "W1AAA     151430 alpha");  // a correction leaves LATEST alone
  EXPECT_TRUE(HasLine(run.TxLines(), "W1AAA    *" + record.substr(18) + "\\r")) << run.TxLog();
}

TEST(PositionEntry, AnyAnswerButYDiscardsEverything) {
  const ScenarioRun run = RunScenarioText(
      kSetup + "rx W1AAA>BEACON:!4007.20N/10525.20W/alpha\nwait 1\nstate before\n" +
          TypedAdd("4012.50N", "10530.25W", "LEAD2") + Dialogue("45", "10", "gone", "", "n") + "state add\n" +
          "key Right Right Right Down Down Down Enter Ins\n" + Dialogue("180", "", "", "", "yes") + "state fix\n",
      "entry_discard");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = Lists(run.State("before"));
  EXPECT_EQ(Lists(run.State("add")), before);
  EXPECT_EQ(run.State("add").at("ObjectCount"), "0");
  EXPECT_EQ(Lists(run.State("fix")), before);
  EXPECT_EQ(run.State("fix").at("ObjectCount"), "0");
}

// D-128
TEST(PositionEntry, AFullListRefusesTheAddBeforeAnyQuestion) {
  std::string posits, beacons;
  for (int k = 1; k <= 50; ++k) posits += "rx K0P" + std::to_string(100 + k) + ">BEACON:!4007.20N/10525.20W/p\n";
  for (int k = 1; k <= 80; ++k) beacons += "rx K0B" + std::to_string(100 + k) + ">BEACON:beacon text\n";
  const ScenarioRun full_posits = RunScenarioText(kSetup + posits + "wait 1\nstate before\n" +
                                                      "key Alt-A\nwait 1\nsnap alta\n"
                                                      "key Alt-D\nwait 1\nsnap altd\nstate after\n",
                                                  "entry_full_posits");
  ASSERT_EQ(full_posits.status, 0) << full_posits.errors;
  EXPECT_EQ(full_posits.State("before").at("PositCount"), "50");
  for (const char* snap : {"alta", "altd"}) {
    const auto rows = full_posits.Snap(snap);
    EXPECT_EQ(Row(rows, 2).substr(59), "POSITS list is full") << snap;
    EXPECT_EQ(Row(rows, 23).find('?'), std::string::npos) << snap << ": " << Row(rows, 23);
  }
  EXPECT_EQ(Lists(full_posits.State("after")), Lists(full_posits.State("before")));

  const ScenarioRun full_latest = RunScenarioText(
      kSetup + beacons + "wait 1\nstate before\n" + "key Alt-A\nwait 1\nsnap alta\nstate after\n", "entry_full_latest");
  ASSERT_EQ(full_latest.status, 0) << full_latest.errors;
  EXPECT_EQ(full_latest.State("before").at("LatestCount"), "80");
  EXPECT_EQ(Row(full_latest.Snap("alta"), 2).substr(59), "LATEST list is full");
  EXPECT_EQ(Lists(full_latest.State("after")), Lists(full_latest.State("before")));
}

}  // namespace
}  // namespace zolt
