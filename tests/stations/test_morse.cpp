#include <gtest/gtest.h>

#include <ostream>

#include "stations/morse.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

// The sound log in short: "=" a unit of the 800 Hz tone, "_" a unit of
// silence (20000 Hz), "|" the 3-tick gap after each character.
std::string Units(HeadlessApp& h, double unit) {
  std::string out;
  for (const std::string& line : h.SoundLog()) {
    const std::string sound = line.substr(12);
    if (sound == "tone 800 " + std::to_string(static_cast<int>(unit))) {
      out += '=';
    } else if (sound == "tone 20000 3") {
      out += '|';
    } else if (sound == "tone 20000 " + std::to_string(static_cast<int>(unit))) {
      out += '_';
    } else {
      out += "[" + sound + "]";
    }
  }
  return out;
}

const std::string kWordGap = "________|";

TEST(MorseAlert, NineIsFourDashesAndADot) {
  HeadlessApp h("morse_nine");
  ASSERT_TRUE(h.ok);
  MorseAlert(h.app, "9", 15);
  const std::vector<std::string> expected = {
      "14:30:00.00 tone 800 1", "14:30:00.00 tone 800 1",   "14:30:00.00 tone 800 1", "14:30:00.00 tone 20000 1",
      "14:30:00.00 tone 800 1", "14:30:00.00 tone 800 1",   "14:30:00.00 tone 800 1", "14:30:00.00 tone 20000 1",
      "14:30:00.00 tone 800 1", "14:30:00.00 tone 800 1",   "14:30:00.00 tone 800 1", "14:30:00.00 tone 20000 1",
      "14:30:00.00 tone 800 1", "14:30:00.00 tone 800 1",   "14:30:00.00 tone 800 1", "14:30:00.00 tone 20000 1",
      "14:30:00.00 tone 800 1", "14:30:00.00 tone 20000 3",
  };
  EXPECT_EQ(h.SoundLog(), expected);
}

TEST(MorseAlert, AMessageAnnouncementIsSentWhole) {
  HeadlessApp h("morse_message");
  ASSERT_TRUE(h.ok);
  // "de " and the ALL line of the message "hi" from N0CALL.
  MorseAlert(h.app, "de N0CALL    :hi", 15);
  const std::string expected = std::string("===_=_=|") + "=|" + kWordGap +  // D E, word space
                               "===_=|" + "===_===_===_===_===|" + "===_=_===_=|" + "=_===|" + "=_===_=_=|" +
                               "=_===_=_=|" +                               // N 0 C A L L
                               kWordGap + kWordGap + kWordGap + kWordGap +  // four blanks; ":" is silent
                               "=_=_=_=|" + "=_=|";                         // H I
  EXPECT_EQ(Units(h, 1), expected);
}

TEST(MorseAlert, ABeaconAnnouncementLeavesOutTheTimesAndThePrefix) {
  HeadlessApp h("morse_beacon");
  ASSERT_TRUE(h.ok);
  MorseAlert(h.app, "de N1ABC     151430 @121530/hello", 15);
  const std::string expected = std::string("===_=_=|") + "=|" + kWordGap +  // D E, word space
                               "===_=|" + "=_===_===_===_===|" + "=_===|" + "===_=_=_=|" +
                               "===_=_===_=|" +                             // N 1 A B C
                               kWordGap + kWordGap + kWordGap + kWordGap +  // the rest of the call field
                               "=_=_=_=|" + "=|" + "=_===_=_=|" + "=_===_=_=|" + "===_===_===|";  // H E L L O
  EXPECT_EQ(Units(h, 1), expected);
}

struct MorseCase {
  const char* name;
  const char* text;
  double speed;
  std::string units;
};

void PrintTo(const MorseCase& c, std::ostream* os) { *os << c.name; }

class MorseTextTest : public ::testing::TestWithParam<MorseCase> {};

TEST_P(MorseTextTest, Sounds) {
  const MorseCase& c = GetParam();
  HeadlessApp h(std::string("morse_") + c.name);
  ASSERT_TRUE(h.ok);
  MorseAlert(h.app, c.text, c.speed);
  EXPECT_EQ(Units(h, c.speed / 15), c.units);
}

const std::string kAbcXyz = std::string("=_===|") + "===_=_=_=|" + "===_=_===_=|" + kWordGap + "===_=_=_===|" +
                            "===_=_===_===|" + "===_===_=_=|" + kWordGap;
const std::string kZeroToEquals =
    std::string("===_===_===_===_===|") + "=_===_=_===_=_===|" + "===_===_=_=_===_===|" + "===_=_=_=_===|";

INSTANTIATE_TEST_SUITE_P(
    Texts, MorseTextTest,
    ::testing::Values(MorseCase{"lower_case", "abc xyz 0.,=", 30, kAbcXyz + kZeroToEquals},
                      MorseCase{"upper_case", "ABC XYZ 0.,=", 30, kAbcXyz + kZeroToEquals},
                      MorseCase{"slash_and_query", "/?", 15, "===_=_=_===_=|=_=_===_===_=_=|"},
                      // Characters outside the table make no sound and no gap.
                      MorseCase{"unknown_characters", "e#-@*:e", 15, "=|=|"},
                      // Twelve characters: nothing to leave out.
                      MorseCase{"twelve_characters", "de N0CALL  E", 15,
                                std::string("===_=_=|=|") + kWordGap + "===_=|===_===_===_===_===|===_=_===_=|=_===|" +
                                    "=_===_=_=|=_===_=_=|" + kWordGap + kWordGap + "=|"},
                      // Character 13 is left out with the next 15 when character 14 is not ":".
                      MorseCase{"thirteenth_left_out", "eeeeeeeeeeeet", 15, "=|=|=|=|=|=|=|=|=|=|=|=|"},
                      MorseCase{"colon_at_fourteen", "eeeeeeeeeeeet:", 15, "=|=|=|=|=|=|=|=|=|=|=|=|===|"}),
    [](const ::testing::TestParamInfo<MorseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolt
