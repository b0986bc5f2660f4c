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
#include "platform/links/kiss_link.h"
#include "support/free_port.h"
#include "support/sockets.h"
#include "tnc2/ax25.h"
#include "tnc2/digipeat.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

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

// D-5: zolt-tnc --kiss serves a TNC to each program on one modem (here a
// client of the hub); a frame one of them sends goes out on the channel but
// is not heard by the other, as on a radio that does not hear itself.
TEST_F(KissHub, TheTncsOnOneModemDoNotHearEachOther) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  const std::string listen = std::to_string(FreeTcpPort());
  ASSERT_NE(listen, "0");
  // The hub is up once a client gets in; zolt-tnc opens its modem at start.
  std::unique_ptr<FrameLink> radio = Client();  // another station on the channel
  ASSERT_TRUE(radio);
  const pid_t tncs = fork();
  ASSERT_GE(tncs, 0);
  if (tncs == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const std::string modem = "kiss-tcp:127.0.0.1:" + port_;
    execl(program.c_str(), "zolt-tnc", "--listen", listen.c_str(), "--kiss", modem.c_str(), nullptr);
    _exit(127);
  }
  // Ended however the test ends, so that a failed check leaves no process.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid <= 0) return;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } reaper{tncs};
  auto open_tnc = [&listen] {
    std::string error;
    std::unique_ptr<Link> link;
    for (int i = 0; i < 50 && !link; ++i) {
      link = OpenTcpLink("tcp:127.0.0.1:" + listen, &error);
      if (!link) poll(nullptr, 0, 100);
    }
    EXPECT_TRUE(link) << error;
    return link;
  };
  auto read_until = [](Link& link, const std::string& wanted) {
    std::string got;
    const double end = Seconds() + 3;
    while (got.find(wanted) == std::string::npos && Seconds() < end) {
      pollfd q{link.PollFd(), POLLIN, 0};
      poll(&q, 1, 50);
      got += link.ReadAll();
    }
    return got;
  };
  std::unique_ptr<Link> a = open_tnc(), b = open_tnc();
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->Write("\003Echo off\rHEaderln off\rMYCALL K1AAA\rconv\r"));
  ASSERT_NE(read_until(*a, "MYCALL   was NOCALL").find("MYCALL   was NOCALL"), std::string::npos);
  ASSERT_TRUE(b->Write("\003Echo off\rHEaderln off\rMYCALL K1BBB\rconv\r"));
  ASSERT_NE(read_until(*b, "MYCALL   was NOCALL").find("MYCALL   was NOCALL"), std::string::npos);

  ASSERT_TRUE(a->Write("from a\r"));
  const std::vector<std::string> on_air = Frames(*radio, 1);
  ASSERT_EQ(on_air.size(), 1u);
  EXPECT_EQ(Monitor(on_air[0]), "K1AAA>CQ:from a\r");
  // The channel's next frame reaches B; A's, sent before it, did not.
  ASSERT_TRUE(radio->WriteFrame(Ui("N0CCC", "", "from c")));
  const std::string at_b = read_until(*b, "N0CCC>ZOLT:from c");
  EXPECT_NE(at_b.find("N0CCC>ZOLT:from c"), std::string::npos) << at_b;
  EXPECT_EQ(at_b.find("K1AAA"), std::string::npos) << at_b;
  EXPECT_NE(read_until(*a, "N0CCC>ZOLT:from c").find("N0CCC>ZOLT:from c"), std::string::npos);

  reaper.pid = -1;
  kill(tncs, SIGTERM);
  int status = 0;
  waitpid(tncs, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace zolt
