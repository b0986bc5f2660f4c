#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/items.h"

namespace zolt {
namespace {

TEST(ItemReader, ReadsTheMapListHeaderAndEntries) {
  ItemReader in(
      " 37.8 , Lat of centre, with a comma\r\n"
      "122.4,Lon\r\n"
      "100,\r\n"
      "-8, GPS offset\r\n"
      "BAY512.map, 37.8, 122.4, 256\r\n"
      "\"BAY,128.map\",37.9,122.3,64\r\n");
  double v = 0;
  std::string rest, name;
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 37.8);
  ASSERT_TRUE(in.ReadRestOfLine(&rest));
  EXPECT_EQ(rest, " Lat of centre, with a comma");
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 122.4);
  ASSERT_TRUE(in.ReadRestOfLine(&rest));
  EXPECT_EQ(rest, "Lon");
  ASSERT_TRUE(in.ReadNumber(&v));
  ASSERT_TRUE(in.ReadRestOfLine(&rest));
  EXPECT_EQ(rest, "");  // an empty comment
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, -8);
  ASSERT_TRUE(in.ReadRestOfLine(&rest));
  ASSERT_TRUE(in.ReadText(&name));
  EXPECT_EQ(name, "BAY512.map");
  for (double expected : {37.8, 122.4, 256.0}) {
    ASSERT_TRUE(in.ReadNumber(&v));
    EXPECT_DOUBLE_EQ(v, expected);
  }
  ASSERT_TRUE(in.ReadText(&name));
  EXPECT_EQ(name, "BAY,128.map");  // a quoted text runs to the next quote
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 64);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 64);  // left as it was
}

TEST(ItemReader, NumberEndsAtASpaceAndTheRestOfTheLineIsLeft) {
  ItemReader in("38.5 degrees north\r\n42\n");
  double v = 0;
  std::string rest;
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 38.5);
  ASSERT_TRUE(in.ReadRestOfLine(&rest));
  EXPECT_EQ(rest, "degrees north");
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_DOUBLE_EQ(v, 42);
  EXPECT_TRUE(in.AtEnd());
}

TEST(ItemReader, MapHeaderPairsAndPenRecords) {
  // number, comment pairs; then a pen record of four items on one line.
  ItemReader in("37.5,RefLat\r\n0,pen label,with more\r\n120,45\r\n");
  double v = 0;
  std::string text;
  ASSERT_TRUE(in.ReadNumber(&v));
  ASSERT_TRUE(in.ReadText(&text));
  EXPECT_EQ(text, "RefLat");
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(in.ReadRestOfLine(&text));
  EXPECT_EQ(text, "pen label,with more");
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(v, 120);
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(v, 45);
  EXPECT_TRUE(in.AtEnd());
}

// D-2
TEST(ItemReader, RestOfLineAfterAnItemThatEndedItsLineIsEmpty) {
  // Each text: items read as numbers (n) or texts (t), then the rest of the
  // line, then a number from the line after.
  struct Case {
    const char* text;
    const char* items;
    const char* rest;
  };
  const std::vector<Case> cases = {
      {"0,0,2\r\n7\r\n", "nnn", ""},    // a pen record without a label
      {"0,0,2  \r\n7\r\n", "nnn", ""},  // blanks before the line end
      {"0,0,2\n7\n", "nnn", ""},        // LF line ends
      {"0,0,2,\r\n7\r\n", "nnn", ""},   // a comma and nothing after it
      {"0,0,2,coast\r\n7\r\n", "nnn", "coast"},
      {"0,0,2 the coast\r\n7\r\n", "nnn", "the coast"},
      {"x\r\n7\r\n", "t", ""},      // a text that took its line end
      {"\"q\"\r\n7\r\n", "t", ""},  // a quoted one
      {"x,rest\r\n7\r\n", "t", "rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ItemReader in(c.text);
    double v = 0;
    std::string text, rest = "unread";
    for (const char* k = c.items; *k; ++k) ASSERT_TRUE(*k == 'n' ? in.ReadNumber(&v) : in.ReadText(&text));
    ASSERT_TRUE(in.ReadRestOfLine(&rest));
    EXPECT_EQ(rest, c.rest);
    ASSERT_TRUE(in.ReadNumber(&v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(in.AtEnd());
  }
}

// D-2
TEST(ItemReader, RestOfTheLastLineIsEmptyNotAReadPastTheEnd) {
  ItemReader in("0,-1,0");
  double v = 0;
  std::string rest = "unread";
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_TRUE(in.ReadRestOfLine(&rest));
  EXPECT_EQ(rest, "");
  EXPECT_FALSE(in.ReadRestOfLine(&rest));  // now past the end
}

TEST(ItemReader, AWholeLineAfterAnItemIsTheNextLine) {
  // LINE INPUT reads the next whole line, whatever the item before took.
  ItemReader in("7\r\nA test map\r\n");
  double v = 0;
  std::string line;
  ASSERT_TRUE(in.ReadNumber(&v));
  ASSERT_TRUE(in.ReadLine(&line));
  EXPECT_EQ(line, "A test map");
}

TEST(ItemReader, WholeLinesKeepCommasAndLeadingBlanks) {
  ItemReader in("  N0CALL    121530 +121530/0000.00N\r\nRELAY,WIDE\r\n\r\nlast");
  std::string line;
  ASSERT_TRUE(in.ReadLine(&line));
  EXPECT_EQ(line, "  N0CALL    121530 +121530/0000.00N");
  ASSERT_TRUE(in.ReadLine(&line));
  EXPECT_EQ(line, "RELAY,WIDE");
  ASSERT_TRUE(in.ReadLine(&line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(in.ReadLine(&line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(in.ReadLine(&line));
}

TEST(ItemReader, AnEmptyLineIsAnEmptyText) {
  ItemReader in(" 32 \r\n\r\n\r\nRELAY,WIDE\r\n\r\n 0 \r\n");
  double v = 0;
  std::string a, b, path, c;
  ASSERT_TRUE(in.ReadNumber(&v));
  ASSERT_TRUE(in.ReadText(&a));
  ASSERT_TRUE(in.ReadText(&b));
  ASSERT_TRUE(in.ReadLine(&path));
  ASSERT_TRUE(in.ReadText(&c));
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "");
  EXPECT_EQ(path, "RELAY,WIDE");
  EXPECT_EQ(c, "");
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(in.AtEnd());
}

TEST(ItemReader, EmptyTextItemsAndCtrlZ) {
  ItemReader in(",x\r\n\x1a garbage after the end of file");
  std::string text;
  ASSERT_TRUE(in.ReadText(&text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(in.ReadText(&text));
  EXPECT_EQ(text, "x");
  EXPECT_TRUE(in.AtEnd());
}

TEST(ItemReader, TextWhereANumberBelongsReadsAsZero) {
  ItemReader in("abc,12\r\n");
  double v = 7;
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(in.ReadNumber(&v));
  EXPECT_EQ(v, 12);
}

TEST(ItemReader, UnclosedQuoteRunsToTheEnd) {
  ItemReader in("\"abc\r\ndef");
  std::string text;
  ASSERT_TRUE(in.ReadText(&text));
  EXPECT_EQ(text, "abc\r\ndef");
  EXPECT_TRUE(in.AtEnd());
}

}  // namespace
}  // namespace zolt
