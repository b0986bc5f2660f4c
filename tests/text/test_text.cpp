#include <gtest/gtest.h>

#include "text/text.h"

namespace zolt {
namespace {

TEST(Columns, TakesWhatExistsOfTheRange) {
  const std::string s = "N0CALL   ";
  EXPECT_EQ(Cols(s, 1, 6), "N0CALL");
  EXPECT_EQ(Cols(s, 7, 20), "   ");
  EXPECT_EQ(Cols(s, 10, 12), "");
  EXPECT_EQ(Cols(s, 0, 2), "N0");
  EXPECT_EQ(Cols(s, 5, 4), "");
  EXPECT_EQ(Mid(s, 2, 3), "0CA");
  EXPECT_EQ(Mid(s, -3, 5), "N");
  EXPECT_EQ(From("abc", 2), "bc");
  EXPECT_EQ(From("abc", 4), "");
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 0), "");
  EXPECT_EQ(At("abc", 3), 'c');
  EXPECT_EQ(At("abc", 4), '\0');
  EXPECT_EQ(At("abc", 0), '\0');
}

TEST(Columns, SetColsWritesOnlyColumnsThatExist) {
  std::string s(78, '.');
  SetCols(s, 75, "<ALL>");
  EXPECT_EQ(Right(s, 4), "<ALL");
  std::string shorter(70, '.');
  SetCols(shorter, 75, "<ALL>");
  EXPECT_EQ(shorter, std::string(70, '.'));
  SetCols(shorter, 0, "ab");
  EXPECT_EQ(Left(shorter, 2), "b.");
}

TEST(Columns, FindCountsFromOne) {
  EXPECT_EQ(Find("N0CALL>BEACON:hello", ">"), 7);
  EXPECT_EQ(Find("N0CALL>BEACON:hello", ":", 7), 14);
  EXPECT_EQ(Find("abc", "x"), 0);
  EXPECT_EQ(Find("abc", "c", 4), 0);
  EXPECT_EQ(Find("abc", "", 4), 4);
}

TEST(Columns, TrimAndCase) {
  EXPECT_EQ(RTrim("ab  "), "ab");
  EXPECT_EQ(LTrim("  ab "), "ab ");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Upper("n0call-9"), "N0CALL-9");
  EXPECT_EQ(Upper(std::string("\0v", 2)), std::string("\0V", 2));
  EXPECT_EQ(Lower("AbC"), "abc");
  EXPECT_EQ(Pad("abc", 5), "abc  ");
  EXPECT_EQ(Pad("abcdef", 3), "abc");
}

TEST(Columns, TakeLineSplitsAtTheFirstCarriageReturn) {
  std::string buffer = "one\r\ntwo\rpart";
  std::string line = "old";
  ASSERT_TRUE(TakeLine(&buffer, &line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(TakeLine(&buffer, &line));
  EXPECT_EQ(line, "\ntwo");  // the line feed stays with the next line
  EXPECT_FALSE(TakeLine(&buffer, &line));
  EXPECT_EQ(line, "\ntwo");
  EXPECT_EQ(buffer, "part");
}

TEST(Records, ArePaddedOrCutToTheirWidth) {
  Record80 r = "N0CALL";
  EXPECT_EQ(r.str().size(), 80u);
  EXPECT_EQ(r.Trimmed(), "N0CALL");
  r = std::string(100, 'x');
  EXPECT_EQ(r.str(), std::string(80, 'x'));
  Record128 line;
  EXPECT_EQ(line.Trimmed(), "");
  line = "N0CALL    121530 hello";
  EXPECT_EQ(line.Cols(11, 16), "121530");
  EXPECT_EQ(line.At(18), 'h');
  line.SetCols(11, "010000");
  EXPECT_EQ(line.Trimmed(), "N0CALL    010000 hello");
}

}  // namespace
}  // namespace zolt
