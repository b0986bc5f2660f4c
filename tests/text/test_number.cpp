#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "text/number.h"

namespace zolt {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

// K-1: the number forms of the DOS version.
TEST(NumberText, ShortestFormWithSignBlank) {
  const NumberCase cases[] = {
      {0.5, " .5"},
      {64, " 64"},
      {-3, "-3"},
      {0, " 0"},
      {1.0 / 3, " .3333333"},
      {-0.25, "-.25"},
      {123456.7, " 123456.7"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {10000000, " 1E+07"},
      {12345678, " 1.234568E+07"},
      {-1e20, "-1E+20"},
      {0.001, " .001"},
      {1e-7, " .0000001"},
      {1.5e-8, " 1.5E-08"},
      {29.1119, " 29.1119"},
      {0.1f, " .1"},
      {30.498, " 30.498"},
      {100, " 100"},
      {2048, " 2048"},
      {-1, "-1"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(NumText(c.value), c.text) << c.value;
}

TEST(NumberText, ItemAndBareForms) {
  EXPECT_EQ(NumItem(64), " 64 ");
  EXPECT_EQ(NumItem(-3), "-3 ");
  EXPECT_EQ(NumBare(0.5), ".5");
  EXPECT_EQ(NumBare(-3), "-3");
  EXPECT_EQ(NumBare(1e30), "1E+30");
}

TEST(NumberText, WholeNumbersUpToSevenDigitsAreTheirDigits) {
  for (long n = -100000; n <= 100000; n += 7) EXPECT_EQ(NumBare(static_cast<double>(n)), std::to_string(n));
  for (long n = 9999000; n <= 9999999; ++n) EXPECT_EQ(NumBare(static_cast<double>(n)), std::to_string(n));
  // Just off a whole number, and past seven digits, the general form.
  EXPECT_EQ(NumBare(2.5), "2.5");
  EXPECT_EQ(NumBare(-7.25), "-7.25");
  EXPECT_EQ(NumBare(10000001), "1E+07");
  EXPECT_EQ(NumBare(12345678), "1.234568E+07");
}

TEST(NumberText, ValuesOutsideTheFloatRangeStayPrintable) {
  EXPECT_EQ(NumText(1e300), NumText(FLT_MAX));
  EXPECT_EQ(NumText(1e300), " 3.402823E+38");  // the largest float, 3.40282347E+38, to seven digits
  EXPECT_EQ(NumText(0.0 / 0.0), " 0");
}

TEST(NumberReader, TakesTheNumberAtTheStart) {
  const NumberCase cases[] = {
      {38.5, " 38.5, Lat of map center"},
      {0, "abc"},
      {0, ""},
      {12, " 1 2"},
      {-5, "-5"},
      {0.5, ".5x"},
      {1500, "1.5E3"},
      {1500, "1.5d+3"},
      {1.5, "1.5E"},
      {122.4, "122.4W"},
      {0, "."},
      {0, "-"},
      {3, "+3"},
      {1.2, "1.2.3"},
      {54, "054"},
      {0, "%%%"},
      {-12, "- 12"},
      {1200, "12 E2"},
      {7, "7\t"},
      {-7, "  -7,"},
  };
  for (const NumberCase& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(NumberReader, CourseAndSpeedFieldsReadAsNumbersUnlessTheyHoldAPercent) {
  const NumberCase cases[] = {
      {45, "045"}, {0, "000"}, {12.5, "12.5"}, {7, " 7 "}, {0, "   "}, {0, "abc"}, {-5, "-05"},
      {0, "%"},    {0, "%12"}, {0, "12%"},     {0, "1%2"}, {0, "%%%"}, {300, "3E2"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(FieldValue(c.text), c.value) << c.text;
  // Val itself stops at the "%" and keeps the digits before it.
  EXPECT_EQ(Val("12%"), 12);
}

// D-38
TEST(NumberReader, HugeExponentsAreHeldAtTheFloatLimit) {
  EXPECT_EQ(Val("1E999"), FLT_MAX);
  EXPECT_EQ(Val("-1E999"), -FLT_MAX);
  EXPECT_EQ(Val("1E99999999999"), FLT_MAX);
}

TEST(Rounding, HalvesAwayFromZeroAndHeldInRange) {
  EXPECT_EQ(Round(2.5), 3);
  EXPECT_EQ(Round(-2.5), -3);
  EXPECT_EQ(Round(1e20), INT_MAX);
  EXPECT_EQ(Round(-1e20), INT_MIN);
  // Just below a half stays down; the ends of the range and NaN.
  EXPECT_EQ(Round(0.49999999999999994), 0);
  EXPECT_EQ(Round(-0.49999999999999994), 0);
  EXPECT_EQ(Round(-1.5), -2);
  EXPECT_EQ(Round(2147483646.5), INT_MAX);
  EXPECT_EQ(Round(-2147483647.5), INT_MIN);
  EXPECT_EQ(Round(std::nan("")), 0);
  EXPECT_EQ(Floor(-0.5), -1);
  EXPECT_EQ(Floor(1e20), INT_MAX);
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(23), "23");
}

TEST(NumberText, ThreeDigitsWithLeadingZerosAndPrintfBeyond) {
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {0, "000"}, {7, "007"}, {42, "042"}, {100, "100"}, {359, "359"}, {999, "999"},
      // Outside 0..999 as %03d prints it: a minus and two digits, or more
      // than three digits, never cut.
      {1000, "1000"}, {-5, "-05"}, {-42, "-42"}, {-359, "-359"},
  };
  for (const auto& c : cases) EXPECT_EQ(ThreeDigits(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

TEST(NumberReader, ReadsPlainDecimalsExactlyAsTheLibraryDoes) {
  // The reader's quick path for short numbers must give the very double
  // the general reader gives, to the last bit.
  uint64_t seed = 12345;
  auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
  for (int i = 0; i < 20000; ++i) {
    const uint64_t digits = next() % 1000000000000000ULL;
    const int scale = static_cast<int>(next() % 23);
    std::string text = std::to_string(digits);
    if (scale > 0) {
      if (static_cast<int>(text.size()) <= scale) text.insert(0, static_cast<size_t>(scale) - text.size() + 1, '0');
      text.insert(text.size() - static_cast<size_t>(scale), ".");
    }
    if (next() % 2) text = "-" + text;
    double expected = std::strtod(text.c_str(), nullptr);
    if (expected > FLT_MAX) expected = FLT_MAX;
    if (expected < -FLT_MAX) expected = -FLT_MAX;
    ASSERT_EQ(Val(text), expected) << text;
  }
}

}  // namespace
}  // namespace zolt
