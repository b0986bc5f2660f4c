// The descriptor link under the serial and TCP links, over one end of a
// socket pair: how far it reads ahead, how it goes down and comes back.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/links/fd_link.h"

namespace zolt {
namespace {

// A link over a socket, whose far side closing reads as the device gone.
class PairLink : public FdLink {
 public:
  explicit PairLink(int fd) : FdLink("pair", fd) {}
  int BytesWaiting() override { return static_cast<int>(Buffered()); }
  using FdLink::AttemptDue;
  using FdLink::MarkDown;
  using FdLink::Reopened;
  int empty_reads = 0;

 private:
  ssize_t ReadSome(char* data, size_t size) override { return recv(Fd(), data, size, MSG_DONTWAIT); }
  ssize_t WriteSome(const char* data, size_t size) override {
    return send(Fd(), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  bool DeviceGone(int error) const override { return error == ECONNRESET; }
  void ReadNothing() override {
    ++empty_reads;
    MarkDown("the far side closed");
  }
};

struct Pair {
  Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
  ~Pair() {
    if (fds[1] >= 0) close(fds[1]);
  }
  int fds[2] = {-1, -1};
};

TEST(FdLink, ReadsAheadAtMostOneSliceInOrder) {
  Pair pair;
  PairLink link(pair.fds[0]);
  std::string sent;
  for (size_t i = 0; sent.size() < Link::kReadSlice + 5000; ++i) sent += static_cast<char>('a' + i % 26);
  ASSERT_EQ(write(pair.fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));

  const std::string first = link.ReadAll();
  EXPECT_EQ(first.size(), Link::kReadSlice);
  EXPECT_EQ(link.ReadAll(), sent.substr(Link::kReadSlice));
  EXPECT_EQ(first, sent.substr(0, Link::kReadSlice));
  // Nothing more waiting: the socket says EAGAIN, which is no reason to go.
  EXPECT_EQ(link.ReadAll(), "");
  EXPECT_TRUE(link.IsUp());
  EXPECT_EQ(link.empty_reads, 0);
}

TEST(FdLink, GoesDownOnceWithItsReasonAndDropsWhatIsWritten) {
  Pair pair;
  PairLink link(pair.fds[0]);
  ASSERT_TRUE(link.Write("sent\r"));
  char got[8] = {};
  EXPECT_EQ(read(pair.fds[1], got, sizeof got), 5);
  EXPECT_STREQ(got, "sent\r");

  ASSERT_EQ(write(pair.fds[1], "last", 4), 4);
  close(pair.fds[1]);
  pair.fds[1] = -1;
  // What came before the close is still read; the close then takes it down.
  EXPECT_EQ(link.ReadAll(), "last");
  EXPECT_FALSE(link.IsUp());
  EXPECT_EQ(link.empty_reads, 1);
  EXPECT_EQ(link.DownReason(), "the far side closed");
  EXPECT_EQ(link.PollFd(), -1);
  EXPECT_FALSE(link.Write("lost\r"));
  EXPECT_EQ(link.Unsent(), 0u);
  EXPECT_EQ(link.ReadAll(), "");
  EXPECT_EQ(link.empty_reads, 1);
}

TEST(FdLink, AFailedWriteGivesItsOwnErrorAsTheReason) {
  Pair pair;
  PairLink link(pair.fds[0]);
  close(pair.fds[1]);
  pair.fds[1] = -1;
  EXPECT_FALSE(link.Write("into nothing\r"));
  EXPECT_FALSE(link.IsUp());
  EXPECT_EQ(link.DownReason(), std::strerror(EPIPE));
  EXPECT_EQ(link.Unsent(), 0u);
}

TEST(FdLink, ReopensAtMostOnceAnIntervalAndCountsTheOpens) {
  Pair pair;
  PairLink link(pair.fds[0]);
  EXPECT_EQ(link.Opens(), 1u);
  link.MarkDown("unplugged");
  const double down = LinkClock();
  EXPECT_FALSE(link.AttemptDue(down, 1.0));
  EXPECT_TRUE(link.AttemptDue(down + 1.0, 1.0));
  // That attempt counts: the next is a whole interval after it.
  EXPECT_FALSE(link.AttemptDue(down + 1.5, 1.0));
  EXPECT_TRUE(link.AttemptDue(down + 2.0, 1.0));
  EXPECT_EQ(link.DownReason(), "unplugged");

  Pair again;
  link.Reopened(again.fds[0]);
  EXPECT_TRUE(link.IsUp());
  EXPECT_EQ(link.Opens(), 2u);
  EXPECT_EQ(link.DownReason(), "");
  EXPECT_EQ(link.PollFd(), again.fds[0]);
  ASSERT_TRUE(link.Write("back\r"));
  char got[8] = {};
  EXPECT_EQ(read(again.fds[1], got, sizeof got), 5);
  EXPECT_STREQ(got, "back\r");
}

}  // namespace
}  // namespace zolt
