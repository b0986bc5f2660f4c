// A refused answer (one holding a comma) in a dialogue: the notice stands
// where the answer was typed, the question is asked again there, and the
// page never moves, so the dialogue goes on over the rows it drew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

const std::string kSetup =
    "tnc raw\n" +
    ConfigScript({.home = "N0CALL    151430 +151430/4030.00N/10600.00W/Home", .lat = "40.2", .lon = "105.5"}) +
    "start\nwait 30\n";

// Rows 1 to 22: what the dialogue's rows 23 and 24 must never push away.
std::vector<std::string> Upper22(const std::vector<std::string>& snap) {
  return std::vector<std::string>(snap.begin(), snap.begin() + 22);
}

// D-26
TEST(RefusedAnswers, ACommaInTheCourseIsAskedAgainOnItsRow) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "key Alt-D \"4012.50N\" Enter \"10530.25W\" Enter \"TEST1\" Enter\n"
                                              "wait 1\nsnap course\n"
                                              "key \"4,5\" Enter\nwait 1\nsnap refused\n"
                                              "key \"4\"\nwait 1\nsnap retyped\n"
                                              "key \"5\" Enter\nwait 1\nsnap speed\n"
                                              "key Enter Enter Enter \"y\" Enter\nwait 1\nstate done\nsnap done\n",
                                          "refused_course");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto course = run.Snap("course");
  const auto refused = run.Snap("refused");
  ASSERT_EQ(Row(course, 23), "Enter new COURSE (000)?");
  // The notice takes the answer's place; the rows above and the record row
  // are as they were.
  EXPECT_EQ(Row(refused, 23), "Enter new COURSE (000)? ?Redo from start");
  EXPECT_EQ(Row(refused, 24), Row(course, 24));
  EXPECT_EQ(Row(refused, 25), "");
  EXPECT_EQ(Upper22(refused), Upper22(course));
  // The first key clears the notice and is the answer's first character.
  EXPECT_EQ(Row(run.Snap("retyped"), 23), "Enter new COURSE (000)? 4");
  const auto speed = run.Snap("speed");
  EXPECT_EQ(Row(speed, 23), "Enter new SPEED  (000)?");
  EXPECT_EQ(Row(speed, 24), "POS: TEST1     151430 +151430/4012.50N/10530.25W/045/ct");
  EXPECT_EQ(Upper22(speed), Upper22(course));
  EXPECT_EQ(run.State("done").at("PositList[1]"), "TEST1     151430 +151430/4012.50N/10530.25W/045/000/object");
}

// D-26
TEST(RefusedAnswers, ADecimalCommaInATypedLatitudeKeepsThePagePut) {
  const ScenarioRun run = RunScenarioText(kSetup +
                                              "key Alt-D\nwait 1\nsnap lat\n"
                                              "key \"4012,50N\" Enter\nwait 1\nsnap refused\n"
                                              "key \"4012.50N\" Enter\nwait 1\nsnap lon\n"
                                              "key \"10530.25W\" Enter \"TEST2\" Enter Enter Enter Enter Enter \"y\" "
                                              "Enter\nwait 1\nstate done\n",
                                          "refused_latitude");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto lat = run.Snap("lat");
  const auto refused = run.Snap("refused");
  EXPECT_EQ(Row(refused, 23), "Latitude (LLmm.xxN)? ?Redo from start");
  EXPECT_EQ(Upper22(refused), Upper22(lat));
  EXPECT_EQ(Row(refused, 24), Row(lat, 24));
  EXPECT_EQ(Row(refused, 25), Row(lat, 25));
  const auto lon = run.Snap("lon");
  EXPECT_EQ(Row(lon, 23), "Longitude (LLLmm.xxW)?");
  EXPECT_EQ(Upper22(lon), Upper22(lat));
  EXPECT_EQ(run.State("done").at("PositList[1]"), "TEST2     151430 +151430/4012.50N/10530.25W/object");
}

}  // namespace
}  // namespace zolt
