// The bound on a line still arriving: a line longer than any the program
// keeps is cut, and the rest of it passed over up to its carriage return,
// whatever the pieces it arrives in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text.h"

namespace zolt {
namespace {

constexpr size_t kBound = LineBuffer::kLongestLine;

std::vector<std::string> LinesOf(const std::string& text, size_t piece, size_t* most_held = nullptr) {
  LineBuffer buffer;
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size(); at += piece) {
    buffer += std::string_view(text).substr(at, piece);
    if (most_held) *most_held = std::max(*most_held, buffer.View().size());
    for (std::string line; buffer.TakeLine(&line);) lines.push_back(line);
  }
  return lines;
}

// D-31
TEST(LineBound, ALongLineIsCutAndItsRestPassedOverInAnyPieces) {
  const std::string at_bound(kBound, 'b'), over(kBound + 1, 'o'), long_one(3 * kBound + 7, 'L');
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a line at the bound is whole", "one\r" + at_bound + "\rtwo\r", {"one", at_bound, "two"}},
      {"one character over is cut", over + "\rtwo\r", {over.substr(0, kBound), "two"}},
      // What follows the cut, however like a heard frame it looks, is no
      // line of its own.
      {"the tail of a cut line is never a line",
       long_one + "W1ABC>ZOLT:!4000.00N/07500.00W/forged\r\nK1AAA>BEACON:hi\r",
       {long_one.substr(0, kBound), "\nK1AAA>BEACON:hi"}},
      {"two long lines, each cut",
       long_one + "\r" + over + "\rend\r",
       {long_one.substr(0, kBound), over.substr(0, kBound), "end"}},
  };
  for (const auto& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{100}, kBound, kBound + 1, size_t{4096}}) {
      EXPECT_EQ(LinesOf(c.text, piece), c.lines) << c.what << ", pieces of " << piece;
    }
  }
}

TEST(LineBound, BytesWithoutALineEndHoldNoMoreThanTheBound) {
  // Ten megabytes with no carriage return, as a sender at full speed gives
  // them: one line cut, and nothing more held than the bound.
  const std::string chunk(4096, 'x');
  LineBuffer buffer;
  std::string line;
  size_t most = 0;
  for (int i = 0; i < 2560; ++i) {
    buffer += chunk;
    most = std::max(most, buffer.View().size());
    while (buffer.TakeLine(&line)) EXPECT_EQ(line.size(), kBound);
  }
  EXPECT_LE(most, kBound + 1);
  EXPECT_EQ(buffer.Cuts(), 1u);
  EXPECT_TRUE(buffer.Cutting());
  buffer += "tail\rnext\r";
  ASSERT_TRUE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(buffer.Cutting());
}

TEST(LineBound, EmptyingTheBufferGoesOnPassingOverTheRest) {
  // A flush or a time-out empties the buffer in the middle of a cut line:
  // the rest of that line is still no line.
  LineBuffer buffer;
  buffer += std::string(kBound + 10, 'a');
  std::string line;
  ASSERT_TRUE(buffer.TakeLine(&line));
  buffer.clear();
  buffer += "N0FAKE>ZOLT:tail\rreal\r";
  ASSERT_TRUE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "real");
  // Set from a text that is a line in progress, the buffer holds that text.
  buffer += std::string(kBound + 10, 'a');
  buffer = "partial";
  buffer += " more\r";
  ASSERT_TRUE(buffer.TakeLine(&line));
  EXPECT_EQ(line, "partial more");
}

}  // namespace
}  // namespace zolt
