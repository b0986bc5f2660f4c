#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // Tails shorter and longer than a word of blanks, a blank inside one.
  for (int text = 0; text <= 10; ++text)
    for (int blanks = 0; blanks <= 20; ++blanks) {
      const std::string kept = std::string(static_cast<size_t>(text), 'x');
      EXPECT_EQ(RTrimView(kept + std::string(static_cast<size_t>(blanks), ' ')), kept) << text << "+" << blanks;
    }
  EXPECT_EQ(RTrimView("a b" + std::string(13, ' ')), "a b");
  EXPECT_EQ(RTrimView(std::string(16, ' ')), "");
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

TEST(Columns, LineBufferTakesWhatTakeLineTakesWhateverThePieces) {
  // Pieces of arrival of every size, with lines taken between them, give
  // the lines and the rest that one string and TakeLine give.
  const std::string text = "one\r\ntwo\r\rthree is longer\r\nfour\rpart of five";
  for (size_t piece = 1; piece <= text.size(); ++piece) {
    for (int takes = 1; takes <= 3; ++takes) {
      LineBuffer buffer;
      std::string reference;
      std::vector<std::string> got, want;
      for (size_t at = 0; at < text.size(); at += piece) {
        buffer += std::string_view(text).substr(at, piece);
        reference += text.substr(at, piece);
        std::string line;
        for (int t = 0; t < takes && buffer.TakeLine(&line); ++t) got.push_back(line);
        for (int t = 0; t < takes && TakeLine(&reference, &line); ++t) want.push_back(line);
        EXPECT_EQ(buffer.HasLineEnd(), reference.find('\r') != std::string::npos);
      }
      EXPECT_EQ(got, want) << "pieces of " << piece;
      EXPECT_EQ(buffer.Text(), reference) << "pieces of " << piece;
    }
  }
}

TEST(Columns, LineBufferSetAndClearedStartsAfresh) {
  LineBuffer buffer("a\rb");
  std::string line;
  ASSERT_TRUE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "a");
  EXPECT_TRUE(buffer == "b");
  EXPECT_FALSE(buffer.empty());
  buffer = "x\ry";
  ASSERT_TRUE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "x");
  EXPECT_EQ(buffer.Text(), "y");
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "x");
}

TEST(Columns, ViewsTakeWhatExistsOfTheRange) {
  const std::string s = "N0CALL>BEACON:text";
  const struct {
    std::string_view got, want;
  } cases[] = {
      {MidView(s, 8, 6), "BEACON"}, {MidView(s, 0, 3), "N0"},   {MidView(s, -2, 3), ""},   {MidView(s, 15, 10), "text"},
      {MidView(s, 19, 1), ""},      {MidView(s, 3, 0), ""},     {FromView(s, 15), "text"}, {FromView(s, 0), s},
      {FromView(s, 19), ""},        {LeftView(s, 6), "N0CALL"}, {LeftView(s, 40), s},      {LeftView(s, -1), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Columns, InPlaceFormsGiveWhatTheCopyingOnesGive) {
  const std::vector<std::string> texts = {"", "abc", "a\rb\nc", std::string(90, 'x') + "\r\n"};
  for (const std::string& text : texts) {
    for (const int n : {-1, 0, 2, 3, 80}) {
      std::string left = text, pad = text;
      KeepLeft(&left, n);
      PadInPlace(&pad, n);
      EXPECT_EQ(left, Left(text, n)) << text << " " << n;
      EXPECT_EQ(pad, Pad(text, n)) << text << " " << n;
    }
    std::string blanks = text;
    LineEndsToBlanks(&blanks);
    EXPECT_EQ(blanks, LineEndsAsBlanks(text));
  }
}

TEST(Columns, EndsWithJoinedAnswersAsTheJoinedTextWould) {
  // Parts with empty ones among them; every tail of the joined text, each
  // with one character changed (on each side of a part boundary), and texts
  // longer than it.
  const std::vector<std::vector<std::string>> cases = {
      {"W6ABC-9   ", "301200 ", "NEW"}, {"", "ab", "", "c"}, {"abc", "", ""}, {"", "", ""}, {"x"}};
  for (const auto& parts : cases) {
    std::string joined;
    for (const std::string& part : parts) joined += part;
    auto ends = [&parts](std::string_view suffix) {
      if (parts.size() == 1) return EndsWithJoined({parts[0]}, suffix);
      if (parts.size() == 3) return EndsWithJoined({parts[0], parts[1], parts[2]}, suffix);
      return EndsWithJoined({parts[0], parts[1], parts[2], parts[3]}, suffix);
    };
    for (size_t n = 0; n <= joined.size(); ++n) {
      const std::string tail = joined.substr(joined.size() - n);
      EXPECT_TRUE(ends(tail)) << joined << " / " << tail;
      for (size_t k = 0; k < tail.size(); ++k) {
        std::string changed = tail;
        changed[k] = '#';
        EXPECT_FALSE(ends(changed)) << joined << " / " << changed;
      }
      EXPECT_FALSE(ends("#" + joined)) << joined;
    }
  }
}

TEST(Records, JoinStoresWhatTheJoinedTextWouldStore) {
  const std::string long_text(100, 'x');
  const struct {
    std::string a, b, c;
  } cases[] = {
      {"N0CALL    ", "151430 ", "NEW"}, {"", "", ""}, {"abc", "", "def"}, {"KB6ABC    ", "151430 ", long_text},
      {long_text, "no room", "left"},
  };
  for (const auto& c : cases) {
    Record80 joined = std::string(80, '#');  // whatever it held goes
    joined.Join(c.a, c.b, c.c);
    EXPECT_TRUE(joined == Record80(c.a + c.b + c.c)) << c.a << c.b << c.c;
  }
}

TEST(Records, SameFromComparesTheColumnsFromOneOn) {
  const Record80 a = "N0CALL    301200 @301200/3745.00N/12225.00W/", b = "N0CALL    301259 @301200/3745.00N/12225.00W/";
  EXPECT_TRUE(a.SameFrom(b, 17));
  EXPECT_FALSE(a.SameFrom(b, 16));
  EXPECT_TRUE(a.SameFrom(b, 81));
  Record80 c = a;
  c.SetCols(80, "z");
  EXPECT_FALSE(a.SameFrom(c, 19));
  EXPECT_TRUE(a.SameFrom(c, 81));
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
