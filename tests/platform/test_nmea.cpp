// The NMEA sentences a GPS receiver prints, as the own-position source reads
// them: the checksum, the four sentences it uses, the line cutter and the
// GPS device texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/links/gps_link.h"
#include "platform/links/nmea.h"

namespace zolt {
namespace {

// The sentence with its checksum worked out here, so that a case can change
// a field and stay a good sentence.
std::string Sentence(const std::string& body) {
  // The sum is the XOR of every byte between the dollar sign and the star, which stand outside it.
  // A body of "AB" gives 0x41 ^ 0x42 = 0x03, so the sentence is "$AB*03".
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  // The tail needs four bytes: the star, two hex digits and the ending NUL. The XOR of single
  // bytes stays below 256, so %02X prints exactly two digits.
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// One sentence and what decoding it must give. The rows fill the fields by position, so a field
// added or moved here shifts the values in the table. Rows that expect no reading stop after the
// result, since the test looks at nothing further for them.
struct SentenceCase {
  const char* name;
  std::string line;
  NmeaResult result;
  GpsReading::Kind kind = GpsReading::Kind::kFix;
  // South and west are negative: 3356.1200,S is -(33 * 60 + 56.12) = -2036.12.
  double lat = 0, lon = 0;  // minutes of arc
  bool has_date = false;
  // Seconds since midnight, fractions kept: 104706.000 is 10 * 3600 + 47 * 60 + 6 = 38826, and
  // 235959.50 is 86399.5.
  double seconds = 0;
  // Zero cannot stand for absent, because a receiver at rest reports a speed of 0: the captured
  // VTG sentence expects course 226 and 0 knots, both present.
  double course = -1, knots = -1;  // -1: absent
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

class SentenceTest : public ::testing::TestWithParam<SentenceCase> {};

// D-78
TEST_P(SentenceTest, DecodesWhatItSays) {
  const SentenceCase& c = GetParam();
  GpsReading r;
  r.lat_minutes = 12345;  // what a sentence that gives nothing leaves alone
  ASSERT_EQ(DecodeNmea(c.line, &r), c.result) << c.line;
  // A sentence that gives no reading must leave the caller's reading alone, so the marker set
  // above has to survive the bad checksum, no fix and unused results alike.
  if (c.result != NmeaResult::kReading) {
    EXPECT_EQ(r.lat_minutes, 12345);
    return;
  }
  EXPECT_EQ(r.kind, c.kind);
  // A course-and-speed reading carries no position or time, so the zeros its row holds for them
  // are only fillers and are not compared.
  if (c.kind == GpsReading::Kind::kFix) {
    EXPECT_NEAR(r.lat_minutes, c.lat, 1e-6);
    EXPECT_NEAR(r.lon_minutes, c.lon, 1e-6);
    EXPECT_EQ(r.has_date, c.has_date);
    EXPECT_NEAR(r.seconds, c.seconds, 1e-6);
  }
  // Presence is checked in both directions: a row without a course fails if the decoder claims
  // one. The number itself means something only when it is expected.
  EXPECT_EQ(r.has_course, c.course >= 0);
  if (c.course >= 0) {
    EXPECT_NEAR(r.course, c.course, 1e-9);
  }
  EXPECT_EQ(r.has_speed, c.knots >= 0);
  if (c.knots >= 0) {
    EXPECT_NEAR(r.knots, c.knots, 1e-9);
  }
}

// 54 05.6081 N = 3245.6081 minutes; 010 49.4791 E = 649.4791.
INSTANTIATE_TEST_SUITE_P(
    Sentences, SentenceTest,
    ::testing::Values(
        SentenceCase{"RmcFromACapture", "$GPRMC,104706.000,A,5405.6081,N,01049.4791,E,0.24,18.02,240709,,,A*53",
                     NmeaResult::kReading, GpsReading::Kind::kFix, 3245.6081, 649.4791, true, 38826, 18.02, 0.24},
        SentenceCase{"GgaFromACapture", "$GPGGA,104706.000,5405.6081,N,01049.4791,E,1,08,1.1,40.8,M,43.6,M,,0000*61",
                     NmeaResult::kReading, GpsReading::Kind::kFix, 3245.6081, 649.4791, false, 38826},
        SentenceCase{"GllFromACapture", "$GPGLL,5213.1439,N,02100.6511,E,093802,A,D*48", NmeaResult::kReading,
                     GpsReading::Kind::kFix, 3133.1439, 1260.6511, false, 34682},
        SentenceCase{"VtgFromACapture", "$GPVTG,226,T,222,M,000.0,N,0000.0,K,D*12", NmeaResult::kReading,
                     GpsReading::Kind::kCourseSpeed, 0, 0, false, 0, 226, 0},
        SentenceCase{"SouthWestIsNegative", Sentence("GNRMC,235959.50,A,3356.1200,S,15112.3400,W,12.5,359.9,311299,,"),
                     NmeaResult::kReading, GpsReading::Kind::kFix, -2036.12, -9072.34, true, 86399.5, 359.9, 12.5},
        SentenceCase{"RmcWithoutCourseOrSpeed", Sentence("GPRMC,000001,A,0000.0000,N,00000.0000,E,,,010180,,"),
                     NmeaResult::kReading, GpsReading::Kind::kFix, 0, 0, true, 1},
        SentenceCase{"RmcStatusV", "$GPRMC,001902.00,V,,,,,,,020211,,,N*77", NmeaResult::kNoFix},
        SentenceCase{"RmcStatusVWithAPosition", Sentence("GPRMC,104706,V,5405.6081,N,01049.4791,E,0.2,18,240709,,"),
                     NmeaResult::kNoFix},
        SentenceCase{"RmcModeN", Sentence("GPRMC,104706,A,5405.6081,N,01049.4791,E,0.2,18,240709,,,N"),
                     NmeaResult::kNoFix},
        SentenceCase{"GgaQualityZero", "$GPGGA,001901.00,,,,,0,00,99.99,,,,,,*6F", NmeaResult::kNoFix},
        SentenceCase{"GgaQualityZeroWithAPosition",
                     Sentence("GPGGA,104706,5405.6081,N,01049.4791,E,0,08,1.1,40,M,,M,,"), NmeaResult::kNoFix},
        SentenceCase{"GgaEnteredByHand", Sentence("GPGGA,104706,5405.6081,N,01049.4791,E,7,08,1.1,40,M,,M,,"),
                     NmeaResult::kNoFix},
        SentenceCase{"GllStatusV", "$GPGLL,,,,,001901.00,V,N*43", NmeaResult::kNoFix},
        SentenceCase{"EmptyVtg", "$GPVTG,,,,,,,,,N*30", NmeaResult::kNoFix},
        SentenceCase{"BadChecksum", "$GPRMC,104706.000,A,5405.6081,N,01049.4791,E,0.24,18.02,240709,,,A*54",
                     NmeaResult::kBadChecksum},
        SentenceCase{"OneFieldChanged", "$GPRMC,104706.000,A,5405.6081,N,01049.4791,W,0.24,18.02,240709,,,A*53",
                     NmeaResult::kBadChecksum},
        SentenceCase{"NoChecksum", "$GPGGA,104706,5405.6081,N,01049.4791,E,1,08,1.1,40,M,,M,,",
                     NmeaResult::kBadChecksum},
        SentenceCase{"ChecksumNotHex", "$GPGLL,5213.1439,N,02100.6511,E,093802,A,D*4G", NmeaResult::kBadChecksum},
        SentenceCase{"OtherSentence", "$GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99*30", NmeaResult::kUnused},
        SentenceCase{"ProprietarySentence", "$PGRMM,WGS 84*06", NmeaResult::kUnused},
        SentenceCase{"NotASentence", "hello", NmeaResult::kUnused},
        SentenceCase{"MinutesOutOfRange", Sentence("GPGGA,104706,5460.0000,N,01049.4791,E,1,08,1.1,40,M,,M,,"),
                     NmeaResult::kUnused},
        SentenceCase{"LatitudeBeyondThePole", Sentence("GPGGA,104706,9100.0000,N,01049.4791,E,1,08,1.1,40,M,,M,,"),
                     NmeaResult::kUnused},
        SentenceCase{"HemisphereLetterWrong", Sentence("GPGGA,104706,5405.6081,E,01049.4791,E,1,08,1.1,40,M,,M,,"),
                     NmeaResult::kUnused},
        SentenceCase{"HourOutOfRange", Sentence("GPGGA,244706,5405.6081,N,01049.4791,E,1,08,1.1,40,M,,M,,"),
                     NmeaResult::kUnused},
        SentenceCase{"DateThatIsNone", Sentence("GPRMC,104706,A,5405.6081,N,01049.4791,E,0.2,18,320709,,"),
                     NmeaResult::kUnused},
        SentenceCase{"DigitsWithASign", Sentence("GPGGA,104706,-5405.608,N,01049.4791,E,1,08,1.1,40,M,,M,,"),
                     NmeaResult::kUnused},
        SentenceCase{"CutShort", Sentence("GPRMC,104706,A,5405.6081,N"), NmeaResult::kUnused}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) { return std::string(info.param.name); });

// The two-digit years split between 79 and 80: 80 is read as 1980 and 79 as 2079. The dates also
// cross the leap days of 2000 and 2024, where a slip in the day count would show.
TEST(Nmea, RmcDatesCountDaysFrom1970) {
  struct DateCase {
    const char* ddmmyy;
    int64_t day;
  };
  // 1980-01-01 is day 3652, 2000-03-01 day 11017, 2079-12-31 day 40176.
  for (const DateCase& c :
       {DateCase{"010180", 3652}, DateCase{"010300", 11017}, DateCase{"311279", 40176}, DateCase{"290224", 19782}}) {
    // A fresh reading for each date, so that a day left from the date before cannot pass for this
    // one.
    GpsReading r;
    // Only the date changes between the cases, with course and speed left empty. Sentence() works
    // out a matching checksum each time, so a failure here is about the date.
    ASSERT_EQ(DecodeNmea(Sentence(std::string("GPRMC,120000,A,5405.6081,N,01049.4791,E,,,") + c.ddmmyy + ",,"), &r),
              NmeaResult::kReading)
        << c.ddmmyy;
    EXPECT_EQ(r.day, c.day) << c.ddmmyy;
  }
}

// Feeds bytes to the cutter and returns the lines completed by this call alone. The cutter comes
// in by reference because an unfinished line has to stay in it for the next call.
std::vector<std::string> Cut(NmeaLines& lines, const std::string& bytes) {
  std::vector<std::string> out;
  // The line arrives as a view that owns nothing, so it is copied into a string before the
  // callback returns.
  lines.Add(bytes, [&](std::string_view line) { out.emplace_back(line); });
  return out;
}

TEST(NmeaLines, WholeLinesOnlyWithTheirLineEndsTakenOff) {
  NmeaLines lines;
  EXPECT_EQ(Cut(lines, "$GPGGA,1\r\n$GPR"), std::vector<std::string>{"$GPGGA,1"});
  // The four bytes of "$GPR" wait for their line end, and the next call completes them to
  // "$GPRMC,2".
  EXPECT_EQ(lines.Held(), 4u);
  // Empty lines give nothing; a carriage return alone ends no line.
  EXPECT_EQ(Cut(lines, "MC,2\n\r\n\n$X\r"), std::vector<std::string>{"$GPRMC,2"});
  // The carriage return held from the call before is taken off once the line feed shows that it
  // belonged to the line end.
  EXPECT_EQ(Cut(lines, "\n"), std::vector<std::string>{"$X"});
}

// D-78
TEST(NmeaLines, AnOverlongOrUncleanLineIsDroppedUpToItsEnd) {
  NmeaLines lines;
  // Ten thousand bytes without a line end hold no more than a line's room.
  EXPECT_TRUE(Cut(lines, std::string(10000, 'A')).empty());
  // The cutter may not grow with its input: a port that sends noise without line ends would
  // otherwise fill memory.
  EXPECT_LE(lines.Held(), kNmeaLineLimit);
  // The first piece looks like a sentence of its own but is still the end of the 10000 bytes
  // before it, so it goes with them. The line after it comes through.
  EXPECT_EQ(Cut(lines, "$GPGGA,tail\r\n$GPGLL,next\r\n"), std::vector<std::string>{"$GPGLL,next"});
  // The count is of lines, not of bytes or calls: the overlong line came in two calls and counts
  // once.
  EXPECT_EQ(lines.Dropped(), 1u);
  // Every byte from 128 to 255, and control bytes, spoil their line.
  std::string high;
  for (int b = 128; b < 256; ++b) high.push_back(static_cast<char>(b));
  EXPECT_TRUE(Cut(lines, "$GPGGA," + high + "\r\n").empty());
  EXPECT_TRUE(Cut(lines, std::string("$GP\x03GGA\r\n")).empty());
  // The length is given because a string built from the bare pointer would end at the NUL. The
  // nine bytes are "$GP", the NUL, "GGA" and the line end.
  EXPECT_TRUE(Cut(lines, std::string("$GP\0GGA\r\n", 9)).empty());
  // One overlong line and three with unclean bytes make four.
  EXPECT_EQ(lines.Dropped(), 4u);
  EXPECT_EQ(Cut(lines, "$ok\n"), std::vector<std::string>{"$ok"});
  // A line of exactly the limit is still a line; one more byte is not.
  EXPECT_EQ(Cut(lines, std::string(kNmeaLineLimit, 'B') + "\n").size(), 1u);
  // The line end does not count towards the limit: kNmeaLineLimit bytes and a line feed pass
  // above, and one byte more is dropped.
  EXPECT_TRUE(Cut(lines, std::string(kNmeaLineLimit + 1, 'B') + "\n").empty());
}

// A device text and what it must parse to. The defaults are the values expected when the text
// leaves a part out, so "gpsd" alone means localhost and port 2947, and a bare path means 4800
// baud.
struct DeviceCase {
  const char* text;
  bool ok;
  bool gpsd = false;
  const char* path = "";
  int baud = 4800;
  const char* host = "localhost";
  const char* port = "2947";
};

TEST(GpsDeviceText, SerialDevicesAndGpsd) {
  // The refused rows probe the edges: a speed that is a number but no accepted rate (4801), a
  // speed without a path, and ports 0 and 70000 on either side of the range 1 to 65535. An empty
  // host, as in "gpsd::3000", keeps the default.
  const std::vector<DeviceCase> cases = {
      {"/dev/ttyUSB0", true, false, "/dev/ttyUSB0"},
      {"/dev/ttyACM0@9600", true, false, "/dev/ttyACM0", 9600},
      {"/dev/ttyUSB0@4801", false},
      {"/dev/ttyUSB0@fast", false},
      {"@9600", false},
      {"", false},
      {"gpsd", true, true},
      {"gpsd:10.0.0.7", true, true, "", 4800, "10.0.0.7"},
      {"gpsd:127.0.0.1:29470", true, true, "", 4800, "127.0.0.1", "29470"},
      {"gpsd::3000", true, true, "", 4800, "localhost", "3000"},
      {"gpsd:127.0.0.1:0", false},
      {"gpsd:127.0.0.1:70000", false},
      {"gpsd:127.0.0.1:port", false},
  };
  for (const DeviceCase& c : cases) {
    GpsDevice d;
    std::string why;
    ASSERT_EQ(ParseGpsDevice(c.text, &d, &why), c.ok) << c.text;
    if (!c.ok) {
      // A refusal has to give its reason in words, whatever they are.
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(d.gpsd, c.gpsd) << c.text;
    // Only the fields that belong to the kind of device are compared: host and port for gpsd, path
    // and speed for a serial line.
    if (c.gpsd) {
      EXPECT_EQ(d.host, c.host) << c.text;
      EXPECT_EQ(d.port, c.port) << c.text;
    } else {
      EXPECT_EQ(d.path, c.path) << c.text;
      EXPECT_EQ(d.baud, c.baud) << c.text;
    }
  }
}

}  // namespace
}  // namespace zolt
