// The station key, the line heads and the comment-column rule.
#include <gtest/gtest.h>

#include "core/records.h"
#include "core/state.h"

namespace zolt {
namespace {

TEST(Records, CallFieldIsTheCallPaddedToNineAndABlank) {
  EXPECT_EQ(CallFieldOf("N0CALL"), "N0CALL    ");
  EXPECT_EQ(CallFieldOf("KB6ABC-12"), "KB6ABC-12 ");  // nine characters still end in a blank
  // Ten characters are cut to nine before the blank is added, so this call shares its key with
  // KB6ABC-12.
  EXPECT_EQ(CallFieldOf("KB6ABC-123"), "KB6ABC-12 ");
}

TEST(Records, StationsAreFoundByColumnsOneToNineExactly) {
  const std::string line = "KB6ABC    151430 text";
  EXPECT_TRUE(SameStation(line, CallFieldOf("KB6ABC")));
  EXPECT_FALSE(SameStation(line, CallFieldOf("kb6abc")));
  // A shorter call is no prefix match: column 6 holds a blank in the key and C in the line.
  EXPECT_FALSE(SameStation(line, CallFieldOf("KB6AB")));
  EXPECT_FALSE(SameStation(line, CallFieldOf("KB6ABC-1")));
  EXPECT_FALSE(SameStation(line, ""));  // no key finds nothing, not every line
  EXPECT_FALSE(SameStation("", ""));
}

TEST(Records, OwnKeyIsEntryZeroOfEitherList) {
  State st;
  st.LatestList[0] = "N0CALL    151430 @151430/ZOLT 1.14 on line.";
  st.PositList[0] = "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit";
  EXPECT_TRUE(IsOwnKey(st, CallFieldOf("N0CALL")));
  // The tenth character takes no part in the comparison, so a star there still matches.
  EXPECT_TRUE(IsOwnKey(st, "N0CALL   *"));
  EXPECT_FALSE(IsOwnKey(st, CallFieldOf("N0CALL-1")));
}

TEST(Records, LineHeadsCarryKeyAndReceptionTime) {
  State st;
  st.CallField = CallFieldOf("KB6ABC");
  st.NowStampSp = "151430 ";
  EXPECT_EQ(StampedLine(st, "NEW"), "KB6ABC    151430 NEW");
  Record80 placeholder("old text");
  // The old text must go completely. The stars fill columns 19 to 24, where a report time would
  // stand.
  StorePlaceholderPosit(placeholder, st);
  EXPECT_EQ(placeholder.Trimmed(), "KB6ABC    151430 @******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(placeholder.At(kKindColumn), kKindOnAir);
  // Made in place and cut to the record's width.
  std::string line = "an older, longer line that the new one replaces";
  // Key and time take 17 columns, the head 8 and the position 18, which makes 43; 37 of the 60 x's
  // fit into 80.
  StampedLineInto(&line, st, "!******/", "3745.00N/12225.00W" + std::string(60, 'x'), 80);
  EXPECT_EQ(line, "KB6ABC    151430 !******/3745.00N/12225.00W" + std::string(37, 'x'));
}

struct CommentCase {
  const char* from45;  // the record from column 45 on
  int column;
};

// Lets googletest name a failing case by its text; without it the struct would be shown as raw
// bytes.
void PrintTo(const CommentCase& c, std::ostream* os) { *os << "\"" << c.from45 << "\""; }

class CommentColumnTest : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentColumnTest, DecidedByCourseAndSpeedFields) {
  // The fixed part is 44 characters long, so the parameter starts at column 45. Course, slash,
  // speed and slash take 8 columns, which puts a comment after them at 53. With an empty
  // parameter, column 45 lies one past the end of the record.
  const std::string record = std::string("KB6ABC    151430 @151430/3745.00N/12225.00W/") + GetParam().from45;
  EXPECT_EQ(CommentColumn(record), GetParam().column) << GetParam().from45;
}

// A course of 000 counts when the speed is a number but not when it is %%%, and 09% still passes
// as a course where %%% does not. For "123 Main Street" the first 8 characters are taken as the
// fields, so the comment starts at the blank before Street.
INSTANTIATE_TEST_SUITE_P(Fields, CommentColumnTest,
                         ::testing::Values(CommentCase{"090/015/mobile", 53}, CommentCase{"000/000/parked", 53},
                                           CommentCase{"090/000/bearing", 53}, CommentCase{"000/005/north", 53},
                                           CommentCase{"hello", 45}, CommentCase{"", 45},
                                           // A comment that happens to start with a number reads as a course.
                                           CommentCase{"123 Main Street", 53}, CommentCase{"%%%/000/x", 45},
                                           CommentCase{"09%/015/x", 53}, CommentCase{"000/%%%/x", 45},
                                           CommentCase{"WX:/000/rain", 45}));

// D-72
TEST(Records, ScreenTextTurnsLineEndsIntoBlanks) { EXPECT_EQ(ScreenText("a\nb\rc\x01"), "a b c\x01"); }

}  // namespace
}  // namespace zolt
