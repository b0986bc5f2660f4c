#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/links/link.h"
#include "support/sockets.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

// Writes `texts` acknowledgement-sized texts as fast as they come: how many
// the link refused, and the longest any one write took.
struct Flood {
  int refused = 0;
  double slowest = 0;
};

Flood FloodWith(Link& link, int texts) {
  Flood flood;
  for (int i = 0; i < texts; ++i) {
    char text[48];
    std::snprintf(text, sizeof text, "N0CALL   :ack%05d and some more text\r", i);
    const double start = Seconds();
    flood.refused += link.Write(text) ? 0 : 1;
    flood.slowest = std::max(flood.slowest, Seconds() - start);
  }
  return flood;
}

// Waits (up to `seconds`) until the link has `count` bytes for the host.
std::string ReadLink(Link& link, size_t count, double seconds = 1) {
  std::string got;
  const double end = Seconds() + seconds;
  while (got.size() < count && Seconds() < end) {
    if (link.BytesWaiting() > 0) {
      got += link.ReadAll();
    } else if (link.PollFd() >= 0) {
      pollfd p{link.PollFd(), POLLIN, 0};
      poll(&p, 1, 50);
    } else {
      Pause(20);
    }
  }
  return got;
}

TEST(BaudConstant, KnownRatesOnly) {
  struct Case {
    int baud;
    unsigned constant;
  };
  const Case cases[] = {{300, B300},     {1200, B1200},   {2400, B2400},     {4800, B4800},     {9600, B9600},
                        {19200, B19200}, {38400, B38400}, {115200, B115200}, {230400, B230400}, {0, 0},
                        {-9600, 0},      {9601, 0},       {110, 0},          {460800, 0}};
  for (const Case& c : cases) EXPECT_EQ(BaudConstant(c.baud), c.constant) << c.baud;
}

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_path_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
  }
  int master_ = -1;
  std::string slave_path_;
};

TEST_F(PtyTest, SerialLinkSetsRaw8N1AndCarriesBytesBothWays) {
  std::string error;
  std::unique_ptr<Link> link = OpenSerialLink(slave_path_, 9600, &error);
  ASSERT_TRUE(link) << error;
  EXPECT_TRUE(link->IsUp());
  EXPECT_EQ(link->Name(), slave_path_);
  EXPECT_GE(link->PollFd(), 0);

  termios t{};
  const int probe = open(slave_path_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  ASSERT_EQ(tcgetattr(probe, &t), 0);
  close(probe);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));

  // Raw both ways: carriage returns, byte 3 and line feeds pass unchanged.
  const std::string out = "\x03MYCALL N0CALL\r\n";
  ASSERT_TRUE(link->Write(out));
  EXPECT_EQ(ReadFd(master_, out.size()), out);

  EXPECT_EQ(link->BytesWaiting(), 0);
  EXPECT_EQ(link->ReadAll(), "");
  const std::string in = "cmd:N0ABC>ZOLT:hi\r\x03\n";
  ASSERT_EQ(write(master_, in.data(), in.size()), static_cast<ssize_t>(in.size()));
  EXPECT_EQ(ReadLink(*link, in.size()), in);
}

TEST_F(PtyTest, DeviceThatGoesAwayMarksTheLinkDown) {
  std::string error;
  std::unique_ptr<Link> link = OpenSerialLink(slave_path_, 19200, &error);
  ASSERT_TRUE(link) << error;
  close(master_);
  master_ = -1;
  EXPECT_EQ(link->BytesWaiting(), 0);
  EXPECT_EQ(link->ReadAll(), "");
  EXPECT_FALSE(link->IsUp());
  EXPECT_EQ(link->PollFd(), -1);
  EXPECT_FALSE(link->Write("lost\r"));
  EXPECT_EQ(link->BytesWaiting(), 0);
}

// A TNC that stops reading while the program keeps writing (acknowledgements
// to a flood of messages): no write waits; the queue stays bounded, the
// oldest unsent texts make room and are counted, and when the device reads
// again the newest texts arrive whole and in order.
// D-13
TEST_F(PtyTest, WritesToADeviceThatStopsReadingNeverWaitAndDropTheOldest) {
  std::string error;
  std::unique_ptr<Link> link = OpenSerialLink(slave_path_, 9600, &error);
  ASSERT_TRUE(link) << error;
  const Flood flood = FloodWith(*link, 3000);
  EXPECT_LT(flood.slowest, 0.05);
  EXPECT_GT(flood.refused, 0);
  EXPECT_EQ(static_cast<size_t>(flood.refused), link->DroppedTexts());
  EXPECT_GT(link->Unsent(), 0u);
  EXPECT_LE(link->Unsent(), SendQueue::kLimit);
  EXPECT_TRUE(link->IsUp());  // full, not gone

  // The device reads again: the queue drains as it takes the bytes.
  std::string got;
  const double end = Seconds() + 5;
  while ((link->Unsent() > 0 || got.find("ack02999") == std::string::npos) && Seconds() < end) {
    link->Drain();
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n > 0) got.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_EQ(link->Unsent(), 0u);
  EXPECT_EQ(got.rfind("N0CALL   :ack02999 and some more text\r"), got.size() - 38);
  EXPECT_NE(got.find("ack00000"), std::string::npos);  // taken before the device filled
  // Every text that arrived is whole, in the order written.
  int previous = -1;
  size_t lines = 0;
  for (size_t at = 0; at < got.size();) {
    const size_t end_of = got.find('\r', at);
    ASSERT_NE(end_of, std::string::npos);
    const std::string line = got.substr(at, end_of - at);
    ASSERT_EQ(line.size(), 37u) << line;
    const int number = std::stoi(line.substr(13, 5));
    EXPECT_GT(number, previous);
    previous = number;
    ++lines;
    at = end_of + 1;
  }
  EXPECT_EQ(lines + link->DroppedTexts(), 3000u);
}

// D-13
TEST(SendQueue, FullOrStuckQueuesDropTheOldestUnsentText) {
  std::string device;
  size_t room = 10;  // what the device takes before it is full
  auto write = [&](const char* data, size_t size) -> long {
    const size_t n = std::min(size, room);
    device.append(data, n);
    room -= n;
    return static_cast<long>(n);
  };
  SendQueue q;
  EXPECT_TRUE(q.Add("first\r", 0));
  EXPECT_TRUE(q.Add("second\r", 0));
  ASSERT_TRUE(q.Drain(write, 0));
  EXPECT_EQ(device, "first\rseco");  // the second text begun
  EXPECT_TRUE(q.Add("third\r", 1));
  // Nothing taken for two seconds: the oldest text not yet begun goes.
  EXPECT_FALSE(q.Add("fourth\r", 2.5));
  EXPECT_EQ(q.Dropped(), 1u);
  room = 100;
  ASSERT_TRUE(q.Drain(write, 3));
  EXPECT_EQ(device, "first\rsecond\rfourth\r");
  EXPECT_EQ(q.Bytes(), 0u);

  // Full: room is made from the oldest, however many that takes.
  room = 0;
  const std::string big(SendQueue::kLimit / 2, 'x');
  EXPECT_TRUE(q.Add(big, 10));
  EXPECT_TRUE(q.Add(big, 10));
  EXPECT_FALSE(q.Add("last\r", 10));
  EXPECT_EQ(q.Dropped(), 2u);
  EXPECT_EQ(q.Bytes(), big.size() + 5);
  // A text longer than the queue holds is refused and counted.
  EXPECT_FALSE(q.Add(std::string(SendQueue::kLimit + 1, 'y'), 10));
  EXPECT_EQ(q.Dropped(), 3u);
  // A device that fails says so.
  EXPECT_FALSE(q.Drain([](const char*, size_t) -> long { return -1; }, 11));
}

// The device comes back under the same name (an adaptor plugged in again):
// here a link name that points at one pty and then at a fresh one.
TEST(SerialLink, ReopensTheSameDeviceWithItsSettings) {
  auto new_pty = [](std::string* path) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) *path = ptsname(master);
    return master;
  };
  const std::filesystem::path name = std::filesystem::temp_directory_path() / ("zolt-tty-" + std::to_string(getpid()));
  std::string first, second, error;
  int master = new_pty(&first);
  ASSERT_GE(master, 0);
  std::filesystem::remove(name);
  std::filesystem::create_symlink(first, name);
  std::unique_ptr<Link> link = OpenSerialLink(name.string(), 4800, &error);
  ASSERT_TRUE(link) << error;

  close(master);
  EXPECT_EQ(link->BytesWaiting(), 0);
  EXPECT_FALSE(link->IsUp());
  master = new_pty(&second);
  ASSERT_GE(master, 0);
  std::filesystem::remove(name);
  std::filesystem::create_symlink(second, name);

  const double start = Seconds();
  while (!link->IsUp() && Seconds() - start < 3) {
    link->BytesWaiting();
    Pause(50);
  }
  ASSERT_TRUE(link->IsUp());
  // Not sooner than a second after it went: no reopening in a tight loop.
  EXPECT_GT(Seconds() - start, 0.5);

  termios t{};
  const int probe = open(second.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  ASSERT_EQ(tcgetattr(probe, &t), 0);
  close(probe);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
  ASSERT_TRUE(link->Write("again\r"));
  EXPECT_EQ(ReadFd(master, 6), "again\r");
  close(master);
  std::filesystem::remove(name);
}

TEST(SerialLink, OpenFailuresNameTheDeviceAndReason) {
  std::string error;
  EXPECT_FALSE(OpenSerialLink("/dev/ttyZOLT-none", 9600, &error));
  EXPECT_NE(error.find("/dev/ttyZOLT-none"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(OpenSerialLink("/dev/null", 9600, &error));
  EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
  EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;

  error.clear();
  EXPECT_FALSE(OpenSerialLink("/dev/ttyS0", 12345, &error));
  EXPECT_NE(error.find("12345"), std::string::npos) << error;
  EXPECT_NE(error.find("/dev/ttyS0"), std::string::npos) << error;

  // The dispatcher hands a path to the serial opener.
  error.clear();
  EXPECT_FALSE(OpenLink("/dev/ttyZOLT-none", 9600, nullptr, &error));
  EXPECT_NE(error.find("/dev/ttyZOLT-none"), std::string::npos) << error;
}

TEST(TcpLink, RoundTripPeerCloseAndReconnect) {
  const int listener = Listen(AF_INET, 0);
  ASSERT_GE(listener, 0);
  const int port = PortOf(listener);
  const std::string device = "tcp:127.0.0.1:" + std::to_string(port);

  std::string error;
  std::unique_ptr<Link> link = OpenLink(device, 9600, nullptr, &error);
  ASSERT_TRUE(link) << error;
  EXPECT_EQ(link->Name(), device);
  EXPECT_TRUE(link->IsUp());
  EXPECT_GE(link->PollFd(), 0);
  int peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);

  ASSERT_TRUE(link->Write("\003conv\r"));
  EXPECT_EQ(ReadFd(peer, 6), "\003conv\r");
  ASSERT_EQ(write(peer, "cmd:", 4), 4);
  EXPECT_EQ(ReadLink(*link, 4), "cmd:");

  // The peer goes: the link says so and drops what is written meanwhile.
  ASSERT_EQ(write(peer, "bye\r", 4), 4);
  close(peer);
  close(listener);
  EXPECT_EQ(ReadLink(*link, 4), "bye\r");
  const double gone_by = Seconds() + 2;
  while (link->IsUp() && Seconds() < gone_by) {
    link->BytesWaiting();
    Pause(20);
  }
  EXPECT_FALSE(link->IsUp());
  EXPECT_EQ(link->BytesWaiting(), 0);
  EXPECT_EQ(link->PollFd(), -1);
  EXPECT_FALSE(link->Write("lost\r"));

  // A TNC listening again on the same port: the link comes back by itself.
  const int again = Listen(AF_INET, port);
  ASSERT_GE(again, 0);
  const double back_by = Seconds() + 5;
  while (!link->IsUp() && Seconds() < back_by) {
    link->BytesWaiting();
    Pause(50);
  }
  ASSERT_TRUE(link->IsUp());
  peer = AcceptWithin(again, 2000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(link->Write("back\r"));
  EXPECT_EQ(ReadFd(peer, 5), "back\r");
  close(peer);
  close(again);
}

// A networked TNC that stops reading: as on a serial line, no write waits,
// the queue stays bounded and the oldest unsent texts make room.
// D-13
TEST(TcpLink, WritesToAPeerThatStopsReadingNeverWait) {
  const int listener = Listen(AF_INET, 0);
  ASSERT_GE(listener, 0);
  const int small = 4096;
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string error;
  std::unique_ptr<Link> link = OpenLink("tcp:127.0.0.1:" + std::to_string(PortOf(listener)), 9600, nullptr, &error);
  ASSERT_TRUE(link) << error;
  setsockopt(link->PollFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const int peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);
  const Flood flood = FloodWith(*link, 6000);
  EXPECT_LT(flood.slowest, 0.05);
  EXPECT_GT(flood.refused, 0);
  EXPECT_EQ(static_cast<size_t>(flood.refused), link->DroppedTexts());
  EXPECT_LE(link->Unsent(), SendQueue::kLimit);
  EXPECT_TRUE(link->IsUp());

  std::string got;
  const double end = Seconds() + 5;
  while (got.find("ack05999") == std::string::npos && Seconds() < end) {
    link->BytesWaiting();  // drains the queue as the peer makes room
    pollfd p{peer, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char chunk[8192];
    const ssize_t n = read(peer, chunk, sizeof chunk);
    if (n > 0) got.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_EQ(got.rfind("N0CALL   :ack05999 and some more text\r"), got.size() - 38);
  EXPECT_EQ(link->Unsent(), 0u);
  close(peer);
  close(listener);
}

TEST(TcpLink, BracketedIpv6Address) {
  const int listener = Listen(AF_INET6, 0);
  if (listener < 0) GTEST_SKIP() << "no IPv6 loopback here";
  std::string error;
  std::unique_ptr<Link> link = OpenTcpLink("tcp:[::1]:" + std::to_string(PortOf(listener)), &error);
  ASSERT_TRUE(link) << error;
  const int peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(link->Write("v6\r"));
  EXPECT_EQ(ReadFd(peer, 3), "v6\r");
  close(peer);
  close(listener);
}

TEST(TcpLink, BadTargetsAreRefusedWithTheirName) {
  // A port nobody listens on: taken from the kernel, then let go.
  const int probe = Listen(AF_INET, 0);
  ASSERT_GE(probe, 0);
  const std::string closed = "tcp:127.0.0.1:" + std::to_string(PortOf(probe));
  close(probe);

  struct Case {
    std::string device;
    std::string says;
  };
  const Case cases[] = {
      {"tcp:localhost", "no :PORT"},
      {"tcp::5000", "needs a host"},
      {"tcp:127.0.0.1:0", "needs a host and a port"},
      {"tcp:127.0.0.1:70000", "needs a host and a port"},
      {"tcp:127.0.0.1:50x", "needs a host and a port"},
      {"tcp:::1:5000", "brackets"},
      {"tcp:[::1:5000", "no ]"},
      {"tcp:[::1]5000", "no :PORT"},
      {closed, "refused"},
  };
  for (const Case& c : cases) {
    std::string error;
    const double start = Seconds();
    EXPECT_FALSE(OpenLink(c.device, 9600, nullptr, &error)) << c.device;
    EXPECT_LT(Seconds() - start, 4) << c.device;
    EXPECT_EQ(error.rfind(c.device + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(SimLink, SimulatorAnswersAndInjectedBytesKeepTheirOrder) {
  std::string error;
  std::unique_ptr<Link> opened = OpenLink(
      "sim", 9600, [] { return 0.0; }, &error);
  ASSERT_TRUE(opened) << error;
  auto* link = dynamic_cast<InjectLink*>(opened.get());
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Name(), "sim");
  EXPECT_TRUE(link->IsUp());
  ASSERT_TRUE(link->Simulator());
  EXPECT_EQ(link->NextEventTime(), std::numeric_limits<double>::infinity());

  ASSERT_TRUE(link->Write("\x03"));
  EXPECT_EQ(link->BytesWaiting(), 4);
  link->Inject("N0ABC>ZOLT:hi\r\n");
  ASSERT_TRUE(link->Write("Echo off\r"));
  EXPECT_EQ(link->ReadAll(), "cmd:N0ABC>ZOLT:hi\r\nEcho off\r\nECHO     was ON\r\ncmd:");
  EXPECT_EQ(link->BytesWaiting(), 0);
  EXPECT_EQ(link->Simulator()->Commands(), std::vector<std::string>{"Echo off"});
}

// The simulated TNC left with its own beacon on (as ZOLT's quit sequence
// leaves a TNC) sends it by itself when the clock comes to it.
TEST(SimLink, SimulatorSendsItsOwnBeacon) {
  double now = 0;
  std::string error;
  std::unique_ptr<Link> opened = OpenLink(
      "sim", 9600, [&now] { return now; }, &error);
  ASSERT_TRUE(opened) << error;
  auto* link = dynamic_cast<InjectLink*>(opened.get());
  ASSERT_TRUE(link->Write("\003Echo off\rMYCALL N0CALL\rBT @151430/ZOLT off. TNC only\rB E 6\rconv\r"));
  link->ReadAll();
  EXPECT_DOUBLE_EQ(link->NextEventTime(), 60);
  now = 59.9;
  link->BytesWaiting();
  EXPECT_TRUE(link->Simulator()->SentFrames().empty());
  now = 60;
  link->BytesWaiting();
  ASSERT_EQ(link->Simulator()->SentFrames().size(), 1u);
  EXPECT_EQ(link->Simulator()->SentFrames()[0].text, "@151430/ZOLT off. TNC only");
  EXPECT_DOUBLE_EQ(link->NextEventTime(), 120);
}

TEST(SimLink, SilentDeviceOnlyPrintsWhatItIsGiven) {
  std::unique_ptr<InjectLink> link = OpenSilentLink("COM1:");
  EXPECT_EQ(link->Name(), "COM1:");
  EXPECT_EQ(link->Simulator(), nullptr);
  EXPECT_TRUE(link->Write("\003MYCALL N0CALL\r"));
  EXPECT_EQ(link->BytesWaiting(), 0);
  link->Inject("rx\r\n");
  EXPECT_EQ(link->BytesWaiting(), 4);
  EXPECT_EQ(link->ReadAll(), "rx\r\n");
  EXPECT_EQ(link->NextEventTime(), std::numeric_limits<double>::infinity());
}

class SimScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("zolt-links-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(SimScenarioTest, ScenarioLinesArriveAsTheClockPasses) {
  const std::string path = Write("timed.scn",
                                 "at 5 N0ABC>ZOLT:@{DDHHMM}/hello\n"
                                 "ack K1ABC after 1\n");
  double now = 1000;
  std::string error;
  // The scenario's stamps follow the date and time the clock gives.
  const double local = LocalEpochSeconds("06-15-2026", 14 * 3600 + 30 * 60);
  std::unique_ptr<InjectLink> link =
      OpenSimLink([&] { return now; }, path, nullptr, &error, [&] { return local + (now - 1000); });
  ASSERT_TRUE(link) << error;
  EXPECT_EQ(link->NextEventTime(), 1005);
  now = 1004.9;
  EXPECT_EQ(link->BytesWaiting(), 0);
  now = 1005;
  EXPECT_GT(link->BytesWaiting(), 0);
  EXPECT_EQ(link->ReadAll(), "N0ABC>ZOLT:@151430/hello\r\n");
  EXPECT_EQ(link->NextEventTime(), std::numeric_limits<double>::infinity());

  // The acknowledger hears what the host sends through the link.
  link->Write("\003Echo off\rHEaderln off\rMYCALL N0CALL\rconv\rK1ABC    :hi{4\r");
  link->ReadAll();
  EXPECT_EQ(link->NextEventTime(), 1006);
  now = 1006;
  EXPECT_EQ(link->ReadAll(), "K1ABC>ZOLT:N0CALL   :ack4\r\n");
}

TEST_F(SimScenarioTest, SimDeviceTextCarriesTheScenarioAndChannelsJoin) {
  const std::string path = Write("one.scn", "at 0 N0ABC>ZOLT:first\n");
  std::string error;
  std::unique_ptr<Link> link = OpenLink(
      "sim:" + path, 9600, [] { return 0.0; }, &error);
  ASSERT_TRUE(link) << error;
  EXPECT_EQ(link->ReadAll(), "N0ABC>ZOLT:first\r\n");

  const std::string bad = Write("bad.scn", "at 1 fine\nwobble 2\n");
  EXPECT_FALSE(OpenLink(
      "sim:" + bad, 9600, [] { return 0.0; }, &error));
  EXPECT_EQ(error, bad + ":2: unknown line wobble");

  // Two simulated TNCs on one channel hear each other.
  tnc2::Channel channel;
  auto a = OpenSimLink([] { return 0.0; }, "", &channel, &error);
  auto b = OpenSimLink([] { return 0.0; }, "", &channel, &error);
  a->Write("\003E off\rHE off\rMYCALL N0AAA\rUN ZOLT via RELAY\rconv\r");
  b->Write("\003E off\rHE off\rAUTOLF off\rconv\r");
  b->ReadAll();
  a->Write("hello\r");
  EXPECT_EQ(b->ReadAll(), "N0AAA>ZOLT,RELAY:hello\r");
}

TEST(LocalEpochSeconds, DateAndTimeOfDay) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 30;
  EXPECT_EQ(LocalEpochSeconds("06-15-2026", 52200), static_cast<double>(timegm(&t)));
  t = {};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  EXPECT_EQ(LocalEpochSeconds("02-29-2024", 0.5), static_cast<double>(timegm(&t)) + 0.5);
  EXPECT_EQ(LocalEpochSeconds("garbage", 10), 10);
}

}  // namespace
}  // namespace zolt
