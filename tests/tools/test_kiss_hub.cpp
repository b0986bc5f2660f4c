// zolt-tnc --kiss-hub: three KISS clients on one loopback hub, as three
// stations on one channel.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/kiss_link.h"
#include "support/free_port.h"
#include "support/sockets.h"
#include "tnc/ax25.h"
#include "tnc/digipeat.h"
#include "tnc/kiss.h"
#include "tnc/monitor.h"

namespace zolt {
namespace {

// Frames from the link until `count` have come or `seconds` pass.
std::vector<std::string> Frames(FrameLink& link, size_t count, double seconds = 3) {
  std::vector<std::string> frames;
  const double end = Seconds() + seconds;
  while (frames.size() < count && Seconds() < end) {
    pollfd p{link.PollFd(), POLLIN, 0};
    poll(&p, 1, 50);
    if (link.BytesWaiting() > 0)
      for (std::string& f : link.ReadFrames()) frames.push_back(std::move(f));
  }
  return frames;
}

std::string Ui(const std::string& source, const std::string& path, const std::string& text) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::ConverseFrame(source, "ZOLT", path, text, &frame, &why)) << why;
  return ax25::Encode(frame);
}

std::string Monitor(const std::string& bytes) {
  ax25::Frame frame;
  std::string why;
  if (!ax25::Decode(bytes, &frame, &why)) return "(" + why + ")";
  return ax25::MonitorLine(frame);
}

class KissHub : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
    port_ = std::to_string(FreeTcpPort());
    ASSERT_NE(port_, "0");

    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(program.c_str(), "zolt-tnc", "--kiss-hub", port_.c_str(), nullptr);
      _exit(127);
    }
  }

  void TearDown() override {
    if (child_ <= 0) return;
    kill(child_, SIGTERM);
    int status = 0;
    waitpid(child_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  std::unique_ptr<FrameLink> Client() {
    std::string error;
    std::unique_ptr<FrameLink> link;
    for (int i = 0; i < 50 && !link; ++i) {
      link = OpenKissLink("kiss-tcp:127.0.0.1:" + port_, &error);
      if (!link) poll(nullptr, 0, 100);
    }
    EXPECT_TRUE(link) << error;
    return link;
  }

  std::string port_;
  pid_t child_ = -1;
};

TEST_F(KissHub, EveryFrameReachesEveryOtherClient) {
  // Each newcomer's first frame, heard by those already there, shows that
  // the hub has taken it.
  std::unique_ptr<FrameLink> a = Client(), b = Client();
  ASSERT_TRUE(a && b);
  const std::string hello_b = Ui("N0BBB", "", "hello");
  ASSERT_TRUE(b->WriteFrame(hello_b));
  EXPECT_EQ(Frames(*a, 1), std::vector<std::string>{hello_b});
  std::unique_ptr<FrameLink> c = Client();
  ASSERT_TRUE(c);
  const std::string hello_c = Ui("N0CCC", "", "hello");
  ASSERT_TRUE(c->WriteFrame(hello_c));
  EXPECT_EQ(Frames(*a, 1), std::vector<std::string>{hello_c});
  EXPECT_EQ(Frames(*b, 1), std::vector<std::string>{hello_c});

  // A's frame (its text holding both bytes KISS escapes) reaches B and C.
  const std::string from_a = Ui("K1AAA", "RELAY,WIDE", std::string("pos \xC0 and \xDB", 11));
  ASSERT_TRUE(a->WriteKiss(kiss::TxDelayFrame(50)));  // for a modem: goes no further
  ASSERT_TRUE(a->WriteFrame(from_a));
  EXPECT_EQ(Frames(*b, 1), std::vector<std::string>{from_a});
  EXPECT_EQ(Frames(*c, 1), std::vector<std::string>{from_a});

  // A malformed frame from B goes nowhere; its good frame after it does.
  const std::string from_b = Ui("N0BBB", "", "msg");
  const char bad[] = {'\xC0', '\x00', 'b', 'a', 'd', '\xDB', 'x', '\xC0'};
  ASSERT_TRUE(b->WriteKiss(std::string(bad, sizeof bad)));
  ASSERT_TRUE(b->WriteFrame(from_b));
  // C digipeats A's frame as RELAY: the copy with RELAY's bit set goes out,
  // once; A's same frame heard again within 30 s is not repeated.
  ax25::Digipeater relay;
  const ax25::Address c_call{"N0CCC", 0, false}, c_alias{"RELAY", 0, false};
  ax25::Frame heard, repeat_frame;
  std::string why;
  ASSERT_TRUE(ax25::Decode(from_a, &heard, &why)) << why;
  ASSERT_TRUE(relay.Repeat(heard, c_call, c_alias, 0, &repeat_frame));
  const std::string repeat = ax25::Encode(repeat_frame);
  ASSERT_TRUE(c->WriteFrame(repeat));
  EXPECT_FALSE(relay.Repeat(heard, c_call, c_alias, 12, &repeat_frame));

  // Nobody hears its own frames: what A hears is B's and then C's, nothing
  // before them.
  const std::vector<std::string> at_a = Frames(*a, 2);
  ASSERT_EQ(at_a.size(), 2u);
  EXPECT_EQ(Monitor(at_a[0]), "N0BBB>ZOLT:msg\r");
  EXPECT_EQ(Monitor(at_a[1]), "K1AAA>ZOLT,RELAY*,WIDE:pos \xC0 and \xDB\r");
  EXPECT_EQ(Frames(*b, 1), std::vector<std::string>{repeat});
  EXPECT_EQ(Frames(*c, 1), std::vector<std::string>{from_b});

  // A client that leaves is dropped and the others go on.
  b.reset();
  const std::string again = Ui("K1AAA", "", "still here");
  ASSERT_TRUE(a->WriteFrame(again));
  EXPECT_EQ(Frames(*c, 1), std::vector<std::string>{again});
  EXPECT_TRUE(Frames(*a, 1, 0.3).empty());
  EXPECT_EQ(a->Dropped() + c->Dropped(), 0u);
}

}  // namespace
}  // namespace zolt
