// Dated file names come from the local clock alone: a GPS sentence heard on
// the air gives its record a report time but never names a file, whatever
// its time fields hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "files/logs.h"
#include "stations/station_app.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

using testing::StationApp;
using testing::StationDir;

// Every entry of the run's folder whose name starts with `prefix`, with
// the entries of any folders made under it.
std::vector<std::string> EntriesStarting(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string rel = std::filesystem::relative(entry.path(), dir).string();
    if (StartsWith(rel, prefix)) names.push_back(rel);
  }
  return names;
}

struct GgaTimeCase {
  const char* name;
  std::string time;         // the sentence's hhmmss field
  float offset;             // GpsHourOffset
  const char* report_time;  // columns 19-24 of the fix's record
};

void PrintTo(const GgaTimeCase& c, std::ostream* os) { *os << c.name; }

class GgaFileNameTest : public ::testing::TestWithParam<GgaTimeCase> {};

// The track holds 98 lines; a station's first GGA fix waits, its next logs
// the first as line 99, which fills the table and saves it while the second
// sentence is being handled.
// D-49
TEST_P(GgaFileNameTest, TrackHistorySavedDuringAFixIsNamedByTheLocalClock) {
  const GgaTimeCase& c = GetParam();
  StationApp s(StationDir());
  s.st.GpsHourOffset = c.offset;
  for (int k = 1; k <= 98; ++k) {
    s.st.TrackHistory[k] = "KB6T" + TwoDigits(k) + "    151430 @151430/3700.00N/12200.00W/line " + NumBare(k);
  }
  s.st.TrackCount = 98;
  const std::string gga = "KB6GPS>BEACON:$GPGGA," + c.time + ",1234.56,N,12345.67,W,1,05";
  s.Rx(gga);
  ASSERT_EQ(s.st.TrackCount, 98);
  s.Rx(gga + ",1.5");
  ASSERT_EQ(s.st.TrackCount, 10);  // saved and cut back

  EXPECT_EQ(s.st.BackupName, "TK151430.HST");
  s.SavedPath("");  // every save made
  EXPECT_EQ(EntriesStarting(s.dir, "TK"), std::vector<std::string>{"TK151430.HST"});
  const std::vector<std::string> file = s.FileLines("TK151430.HST");
  ASSERT_EQ(file.size(), 99u);
  EXPECT_EQ(file[0], "KB6T01    151430 @151430/3700.00N/12200.00W/line 1\r");
  // The fix itself keeps the sentence's time as its report time.
  EXPECT_EQ(Mid(file[98], 1, 24), std::string("KB6GPS    151430 @") + c.report_time);
  EXPECT_EQ(s.st.NowStamp, "151430");
}

INSTANTIATE_TEST_SUITE_P(Times, GgaFileNameTest,
                         ::testing::Values(GgaTimeCase{"GpsHourWithOffset", "123456", -5, "150734"},
                                           GgaTimeCase{"SlashInTheMinute", "15/x56", 0, "1515/x"},
                                           GgaTimeCase{"ControlBytesInTheMinute", std::string("15\x01\x03") + "56", 0,
                                                       "1515\x01\x03"},
                                           GgaTimeCase{"DotsInTheMinute", "15..56", 0, "1515.."}),
                         [](const ::testing::TestParamInfo<GgaTimeCase>& info) { return info.param.name; });

// D-49
TEST(FileStamp, IsTheLocalClockInDigits) {
  StationApp s(StationDir());
  EXPECT_EQ(FileStamp(s.app), "151430");
  s.Advance(9 * 3600 + 29 * 60 + 59);  // 23:59:59 on the 15th
  EXPECT_EQ(FileStamp(s.app), "152359");
  s.Advance(1);
  EXPECT_EQ(FileStamp(s.app), "160000");
  // Whatever NowStamp holds, a name comes from the clock.
  s.st.NowStamp = "15/x..";
  s.st.LogOn = true;
  s.st.AllCount = 1;
  s.st.AllList[1] = "KB6AAA    151430 text";
  SaveBeaconLog(s.app);
  EXPECT_EQ(s.st.BackupName, "BL160000.LOG");
  EXPECT_EQ(s.FileLines("BL160000.LOG"), std::vector<std::string>{"KB6AAA    151430 text\r"});
}

}  // namespace
}  // namespace zolt
