// KISS framing: the escapes, the command frames ZOLT sends, and a deframer
// that takes bytes in pieces of any size, drops malformed frames with a count
// and loses nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tnc2/kiss.h"

namespace zolt::kiss {
namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::vector<std::string> FeedAll(Deframer& deframer, const std::string& bytes) {
  std::vector<std::string> frames;
  deframer.Feed(bytes, &frames);
  return frames;
}

TEST(KissFrames, CommandFramesOnPortZero) {
  EXPECT_EQ(TxDelayFrame(50), B({0xC0, 0x01, 50, 0xC0}));
  EXPECT_EQ(PersistFrame(63), B({0xC0, 0x02, 63, 0xC0}));
  // A value that is FEND or FESC is escaped like data.
  EXPECT_EQ(TxDelayFrame(0xC0), B({0xC0, 0x01, 0xDB, 0xDC, 0xC0}));
  EXPECT_EQ(PersistFrame(0xDB), B({0xC0, 0x02, 0xDB, 0xDD, 0xC0}));
  // Out of the byte's range: held at its ends.
  EXPECT_EQ(TxDelayFrame(300), B({0xC0, 0x01, 0xFF, 0xC0}));
  EXPECT_EQ(PersistFrame(-1), B({0xC0, 0x02, 0x00, 0xC0}));
  EXPECT_EQ(DataFrame(""), B({0xC0, 0x00, 0xC0}));
  EXPECT_EQ(DataFrame(B({0xDB, 0xDC, 0xC0, 0xDD})), B({0xC0, 0x00, 0xDB, 0xDD, 0xDC, 0xDB, 0xDC, 0xDD, 0xC0}));
}

TEST(Deframer, FramesInPiecesOfAnySize) {
  const std::string one = "first\xC0";
  const std::string two = std::string("sec") + "\xC0" + "ond";
  const std::string stream = DataFrame(one) + DataFrame(two) + DataFrame("third");
  const std::vector<std::string> want = {one, two, "third"};
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, stream.size()}) {
    Deframer deframer;
    std::vector<std::string> frames;
    for (size_t at = 0; at < stream.size(); at += piece)
      deframer.Feed(std::string_view(stream).substr(at, piece), &frames);
    EXPECT_EQ(frames, want) << "pieces of " << piece;
    EXPECT_EQ(deframer.Dropped(), 0u);
  }
}

TEST(Deframer, IdleFendsAndSharedFendsMakeNoFrames) {
  Deframer deframer;
  // Frames that share one FEND between them, and runs of FENDs.
  const std::string bytes = B({0xC0, 0xC0, 0xC0, 0x00, 'a', 0xC0, 0x00, 'b', 0xC0, 0xC0});
  EXPECT_EQ(FeedAll(deframer, bytes), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(deframer.Dropped(), 0u);
  EXPECT_EQ(deframer.Ignored(), 0u);
}

TEST(Deframer, OtherCommandsAndPortsAreIgnored) {
  Deframer deframer;
  const std::string bytes =
      Frame(0x01, B({30})) + Frame(0x10, "port one") + Frame(0xFF, "") + DataFrame("kept") + Frame(0x06, "hw");
  EXPECT_EQ(FeedAll(deframer, bytes), std::vector<std::string>{"kept"});
  EXPECT_EQ(deframer.Ignored(), 4u);
  EXPECT_EQ(deframer.Dropped(), 0u);
}

// D-7
TEST(Deframer, EscapeErrorsDropTheFrameOnly) {
  struct Case {
    const char* name;
    std::string bad;  // bytes after FEND, up to and including the FEND that ends them
  };
  const Case cases[] = {
      {"FescThenLetter", B({0x00, 'a', 0xDB, 'x', 'b', 0xC0})},
      {"FescThenFesc", B({0x00, 0xDB, 0xDB, 0xDC, 0xC0})},
      {"FescThenFend", B({0x00, 'a', 0xDB, 0xC0})},
  };
  for (const Case& c : cases) {
    Deframer deframer;
    const std::string bytes = DataFrame("before") + B({0xC0}) + c.bad + DataFrame("after");
    EXPECT_EQ(FeedAll(deframer, bytes), (std::vector<std::string>{"before", "after"})) << c.name;
    EXPECT_EQ(deframer.Dropped(), 1u) << c.name;
  }
}

TEST(Deframer, SixtyFourKilobytesWithoutFendIsDroppedOnce) {
  Deframer deframer;
  std::vector<std::string> frames;
  deframer.Feed(DataFrame("before"), &frames);
  // A peer that never sends FEND: the frame is dropped once it reaches the
  // limit, and what follows up to the next FEND is not kept either.
  deframer.Feed(B({0xC0, 0x00}), &frames);
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 48; ++i) deframer.Feed(chunk, &frames);  // 192 KB
  EXPECT_EQ(deframer.Dropped(), 1u);
  deframer.Feed(B({0xC0}) + DataFrame("after"), &frames);
  EXPECT_EQ(frames, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(deframer.Dropped(), 1u);

  // Just under the limit is a frame like any other.
  const std::string big(kMaxFrame - 2, 'y');
  frames.clear();
  deframer.Feed(DataFrame(big), &frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], big);
  EXPECT_EQ(deframer.Dropped(), 1u);
}

// D-8
TEST(Deframer, AFrameLongerThanAx25AllowsIsDroppedAndCounted) {
  // The longest AX.25 frame: ten addresses, two control bytes, the PID and
  // 256 bytes of information; one byte more is no AX.25 frame. Escaped
  // bytes count as the byte they stand for.
  const size_t longest = 10 * 7 + 2 + 1 + 256;
  const struct {
    std::string data;
    bool kept;
  } cases[] = {
      {std::string(longest, 'a'), true},    {std::string(longest + 1, 'b'), false},
      {std::string(longest, '\xC0'), true}, {std::string(longest + 1, '\xDB'), false},
      {std::string(4000, 'c'), false},
  };
  for (const auto& c : cases) {
    Deframer deframer;
    std::vector<std::string> frames;
    deframer.Feed(DataFrame("before") + DataFrame(c.data) + DataFrame("after"), &frames);
    const std::vector<std::string> want =
        c.kept ? std::vector<std::string>{"before", c.data, "after"} : std::vector<std::string>{"before", "after"};
    EXPECT_EQ(frames, want) << c.data.size();
    EXPECT_EQ(deframer.Dropped(), c.kept ? 0u : 1u) << c.data.size();
  }
}

TEST(Deframer, ResetForgetsAPartialFrame) {
  Deframer deframer;
  std::vector<std::string> frames;
  deframer.Feed(B({0xC0, 0x00, 'h', 'a', 'l', 0xDB}), &frames);
  deframer.Reset();
  EXPECT_EQ(deframer.Dropped(), 1u);
  // The rest of the old frame does not join the next one: up to the next
  // FEND it is a frame of its own, whose first byte is no data frame's.
  deframer.Feed(B({0xDC, 'f'}) + DataFrame("new"), &frames);
  deframer.Reset();  // nothing begun: nothing counted
  EXPECT_EQ(deframer.Dropped(), 1u);
  EXPECT_EQ(deframer.Ignored(), 1u);
  EXPECT_EQ(frames, std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace zolt::kiss
