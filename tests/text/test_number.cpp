#include "text/number.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace zolt {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

TEST(NumberText, ShortestFormWithSignBlank) {
  const NumberCase cases[] = {
      {0.5, " .5"},        {64, " 64"},           {-3, "-3"},
      {0, " 0"},           {1.0 / 3, " .3333333"}, {-0.25, "-.25"},
      {123456.7, " 123456.7"}, {1234567, " 1234567"}, {9999999, " 9999999"},
      {10000000, " 1E+07"}, {12345678, " 1.234568E+07"}, {-1e20, "-1E+20"},
      {0.001, " .001"},     {1e-7, " .0000001"},    {1.5e-8, " 1.5E-08"},
      {29.1119, " 29.1119"}, {0.1f, " .1"},         {30.498, " 30.498"},
      {100, " 100"},       {2048, " 2048"},       {-1, "-1"},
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

TEST(NumberText, ValuesOutsideTheFloatRangeStayPrintable) {
  EXPECT_EQ(NumText(1e300), NumText(FLT_MAX));
  EXPECT_EQ(NumText(0.0 / 0.0), " 0");
}

TEST(NumberReader, TakesTheNumberAtTheStart) {
  const NumberCase cases[] = {
      {38.5, " 38.5, Lat of map center"}, {0, "abc"},     {0, ""},       {12, " 1 2"},
      {-5, "-5"},                         {0.5, ".5x"},   {1500, "1.5E3"}, {1500, "1.5d+3"},
      {1.5, "1.5E"},                      {122.4, "122.4W"}, {0, "."},   {0, "-"},
      {3, "+3"},                          {1.2, "1.2.3"}, {54, "054"},  {0, "%%%"},
  };
  for (const NumberCase& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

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
  EXPECT_EQ(Floor(-0.5), -1);
  EXPECT_EQ(Floor(1e20), INT_MAX);
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(23), "23");
}

}  // namespace
}  // namespace zolt
