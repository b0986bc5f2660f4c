// Position reports: the decoders with and without a time, for new and known
// stations, the object rewrite and the store step that keeps repeats out of
// the track history.
#include <gtest/gtest.h>

#include <string>

#include "stations/station_app.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

class PositionTest : public ::testing::Test {
 protected:
  PositionTest() : s(StationDir()) {}

  // KB6AAA known, with a beacon text.
  void Known() { s.Rx("KB6AAA>BEACON:my beacon"); }

  StationApp s;
  State& st = s.st;
};

TEST_F(PositionTest, TimedReportFromKnownStationLeavesItsBeacon) {
  Known();
  s.Rx("KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/hello");
  ASSERT_EQ(st.PositCount, 1);
  const Record80& rec = st.PositList[1];
  EXPECT_EQ(rec.Trimmed(), "KB6AAA    151430 @121530/1234.56N/12345.67W/090/015/hello");
  EXPECT_EQ(rec.From(53), Pad("hello", 28));
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 my beacon");
  EXPECT_EQ(st.AllCount, 1);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.TrackHistory[1], rec);
  EXPECT_TRUE(StartsWith(s.Row(25), "Add: KB6AAA>BEACON:@121530")) << s.Row(25);
  // Once the record exists, a changed report is tagged as a position.
  s.Rx("KB6AAA>BEACON:@121531/1234.57N/12345.67W/090/015/hello");
  EXPECT_TRUE(StartsWith(s.Row(25), "Pos:KB6AAA")) << s.Row(25);
  EXPECT_EQ(st.TrackCount, 2);
}

TEST_F(PositionTest, TimedReportFromNewStationBecomesItsLatestText) {
  s.Rx("KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/hello");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 @121530/hello");
  EXPECT_EQ(st.PositList[1].Trimmed(), "KB6AAA    151430 @121530/1234.56N/12345.67W/090/015/hello");
  EXPECT_EQ(st.AllCount, 1);
  EXPECT_EQ(st.AllList[1].Trimmed(), "KB6AAA    151430 @121530/hello");
  EXPECT_TRUE(StartsWith(s.Row(25), "New: ")) << s.Row(25);
}

TEST_F(PositionTest, UntimedReportWithoutCourse) {
  s.Rx("KB6AAA>BEACON:!1234.56N/12345.67W/hello");
  const Record80& rec = st.PositList[1];
  EXPECT_EQ(rec.Cols(18, 25), "!******/");
  EXPECT_EQ(rec.Cols(26, 43), "1234.56N/12345.67W");
  EXPECT_EQ(rec.Cols(45, 49), "hello");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 hello");
}

TEST_F(PositionTest, UntimedReportWithCourseFromKnownStation) {
  Known();
  s.Rx("KB6AAA>BEACON:!1234.56N/12345.67W/045/010/fixed");
  EXPECT_EQ(st.PositList[1].Trimmed(), "KB6AAA    151430 !******/1234.56N/12345.67W/045/010/fixed");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 my beacon");
}

TEST_F(PositionTest, ReportWithoutItsSlashesIsBeaconText) {
  Known();
  s.RxAll({"KB6AAA>BEACON:@1215301234.56N/12345.67W/x", "KB6BBB>BEACON:!1234.56N12345.67W/x"});
  EXPECT_EQ(st.PositCount, 0);
  EXPECT_EQ(st.LatestList[1].Trimmed(), "KB6AAA    151430 @1215301234.56N/12345.67W/x");
  EXPECT_EQ(st.LatestList[2].Trimmed(), "KB6BBB    151430 !1234.56N12345.67W/x");
  EXPECT_EQ(st.AllCount, 3);
}

TEST_F(PositionTest, LettersForDigitsAreStoredAsReceived) {
  s.Rx("KB6AAA>BEACON:@DDHHMM/DDMM.MMN/DDDMM.MMW/CSE/SPD/odd");
  EXPECT_EQ(st.PositList[1].Trimmed(), "KB6AAA    151430 @DDHHMM/DDMM.MMN/DDDMM.MMW/CSE/SPD/odd");
}

TEST_F(PositionTest, RepeatedReportIsLoggedOnceAndKeepsItsTime) {
  Known();
  const std::string report = "KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/hello";
  s.Rx(report);
  s.Advance(120);
  s.Rx(report);
  EXPECT_EQ(st.TrackCount, 1);
  EXPECT_EQ(st.PositList[1].Cols(11, 16), "151430");
  EXPECT_EQ(st.HeardCounts[1][1], 3);
}

TEST_F(PositionTest, OnlyColumns19To80DecideWhetherAReportIsNew) {
  Known();
  s.Rx("KB6AAA>BEACON:*121530/1234.56N/12345.67W/x");
  ASSERT_EQ(st.PositList[1].At(18), '*');
  // The same report with another kind character: columns 19-80 are the same.
  s.Rx("KB6AAA>BEACON:@121530/1234.56N/12345.67W/x");
  EXPECT_EQ(st.PositList[1].At(18), '*');
  EXPECT_EQ(st.TrackCount, 1);
  s.Rx("KB6AAA>BEACON:@121530/1234.56N/12345.67W/y");
  EXPECT_EQ(st.PositList[1].Trimmed(), "KB6AAA    151430 @121530/1234.56N/12345.67W/y");
  EXPECT_EQ(st.TrackCount, 2);
}

TEST_F(PositionTest, LongReportIsCutToItsRecord) {
  s.Rx("KB6AAA>BEACON:@121530/1234.56N/12345.67W/090/015/" + std::string(60, 'c'));
  EXPECT_EQ(st.PositList[1].str(), "KB6AAA    151430 @121530/1234.56N/12345.67W/090/015/" + std::string(28, 'c'));
}

// K-65: "<ABC>" in the record and the LATEST text.
TEST_F(PositionTest, ObjectFromAnotherStationIsKeptUnderItsName) {
  s.Rx("N0ABC>BEACON:SHIPNAME *121530/1234.56N/12345.67W/000/000/ferry");
  ASSERT_EQ(st.LatestCount, 1);  // the reporter itself is not entered
  EXPECT_EQ(st.LatestList[1].Cols(1, 10), "SHIPNAME  ");
  const Record80& rec = st.PositList[1];
  EXPECT_EQ(rec.Cols(1, 53), "SHIPNAME  151430 *121530/1234.56N/12345.67W/000/000/f");
  EXPECT_EQ(rec.At(18), '*');
  // The work line shown on row 25 begins with the object and names its
  // reporter in columns 75-79.
  EXPECT_EQ(Left(st.WorkText, 18), "SHIPNAME  >BEACON:");
  EXPECT_EQ(Cols(st.WorkText, 75, 79), "<ABC>");
  EXPECT_EQ(Cols(s.Row(25), 1, 5), "New: ");
  EXPECT_EQ(rec.Cols(74, 78), "<ABC>");
  EXPECT_EQ(st.LatestList[1].Trimmed(), "SHIPNAME  151430 *121530/ferry" + std::string(16, ' ') + "<ABC>");
  s.Rx("N0XYZ>BEACON:SHIPNAME *121530/1234.56N/12345.67W/000/000/ferry");
  EXPECT_EQ(st.PositList[1].Cols(74, 78), "<XYZ>");  // a new reporter makes a new record
  EXPECT_EQ(st.TrackCount, 2);
}

TEST_F(PositionTest, ShortObjectLineGetsNoMarker) {
  s.Rx("N0ABC>ID:OBJ      *121530/1234.56N/1");
  EXPECT_EQ(st.LatestList[1].Cols(1, 9), "OBJ      ");
  EXPECT_EQ(Find(st.WorkText, "<"), 0);
  EXPECT_LT(Length(st.WorkText), 75);
}

}  // namespace
}  // namespace zolt
