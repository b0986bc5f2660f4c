// KISS links from their device texts, and a frame link over TCP against a
// loopback listener: frames in pieces, the modem's own command frames
// ignored, malformed frames counted, and a peer that goes away and comes
// back without holding the program.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/links/kiss_link.h"
#include "support/sockets.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

namespace zolt {
namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Frames from the link until `count` have come or two seconds pass.
std::vector<std::string> Frames(FrameLink& link, size_t count) {
  std::vector<std::string> frames;
  const double end = Seconds() + 2;
  while (frames.size() < count && Seconds() < end) {
    if (link.BytesWaiting() > 0) {
      for (std::string& f : link.ReadFrames()) frames.push_back(std::move(f));
    } else {
      pollfd p{link.PollFd(), POLLIN, 0};
      if (link.PollFd() < 0 || poll(&p, 1, 50) <= 0) Pause(10);
    }
  }
  return frames;
}

// D-3: 9600 when the text gives no speed.
TEST(KissDevice, DeviceTexts) {
  struct Case {
    const char* text;
    bool ok;
    bool tcp;
    const char* target;
    int baud;
  };
  const Case cases[] = {
      {"kiss-tcp:127.0.0.1:8001", true, true, "127.0.0.1:8001", 9600},
      {"kiss-tcp:[::1]:8001", true, true, "[::1]:8001", 9600},
      {"kiss:/dev/ttyUSB0", true, false, "/dev/ttyUSB0", 9600},
      {"kiss:/dev/rfcomm0@1200", true, false, "/dev/rfcomm0", 1200},
      {"kiss:/dev/by-id/a@b", true, false, "/dev/by-id/a@b", 9600},
      {"kiss:/dev/ttyS0@", false, false, "", 0},
      {"kiss:", false, false, "", 0},
      {"kiss:@9600", false, false, "", 0},
      {"kiss-tcp:", false, false, "", 0},
      {"tcp:127.0.0.1:8001", false, false, "", 0},
      {"/dev/ttyS0", false, false, "", 0},
  };
  for (const Case& c : cases) {
    KissDevice d;
    std::string why;
    EXPECT_EQ(ParseKissDevice(c.text, &d, &why), c.ok) << c.text;
    EXPECT_EQ(IsKissDevice(c.text), std::string(c.text).starts_with("kiss")) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(d.tcp, c.tcp) << c.text;
    EXPECT_EQ(d.target, c.target) << c.text;
    EXPECT_EQ(d.baud, c.baud) << c.text;
  }
}

TEST(KissLink, OpenFailuresNameTheDevice) {
  std::string error;
  EXPECT_FALSE(OpenKissLink("kiss:/dev/null@1234", &error));
  EXPECT_NE(error.find("kiss:/dev/null@1234"), std::string::npos) << error;
  EXPECT_NE(error.find("1234"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(OpenKissLink("kiss:/nonexistent/ttyZOLT", &error));
  EXPECT_NE(error.find("kiss:/nonexistent/ttyZOLT"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(OpenKissLink("kiss-tcp:nohostport", &error));
  EXPECT_NE(error.find("kiss-tcp:nohostport"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(OpenKissLink("kiss:", &error));
  EXPECT_FALSE(error.empty());
}

TEST(KissLink, FramesBothWaysOverTcpAndAPeerThatComesBack) {
  const int listener = Listen(0);
  ASSERT_GE(listener, 0);
  const std::string device = "kiss-tcp:127.0.0.1:" + std::to_string(PortOf(listener));
  std::string error;
  std::unique_ptr<FrameLink> link = OpenKissLink(device, &error);
  ASSERT_TRUE(link) << error;
  EXPECT_EQ(link->Name(), device);
  int peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);

  // Host to modem: the command frames and one data frame, as KISS bytes.
  ASSERT_TRUE(link->WriteKiss(kiss::TxDelayFrame(50)));
  ASSERT_TRUE(link->WriteFrame(std::string("ax\xC0", 3)));
  EXPECT_EQ(ReadFd(peer, 11), B({0xC0, 0x01, 50, 0xC0, 0xC0, 0x00, 'a', 'x', 0xDB, 0xDC, 0xC0}));

  // Modem to host: a frame in two pieces, a command frame of its own, a
  // frame with an escape error, another frame.
  const std::string first = kiss::DataFrame(std::string("one\xDB", 4));
  Send(peer, first.substr(0, 3));
  Pause(30);
  Send(peer, first.substr(3) + kiss::Frame(kiss::kTxDelay, "\x10") + B({0xC0, 0x00, 'b', 0xDB, 'a', 'd', 0xC0}) +
                 kiss::DataFrame("two"));
  EXPECT_EQ(Frames(*link, 2), (std::vector<std::string>{std::string("one\xDB", 4), "two"}));
  EXPECT_EQ(link->Dropped(), 1u);
  EXPECT_EQ(link->Ignored(), 1u);

  // The peer goes in the middle of a frame. No call waits for it.
  Send(peer, B({0xC0, 0x00, 'h', 'a', 'l', 'f'}));
  close(peer);
  double slowest = 0;
  const double gone_by = Seconds() + 2;
  while (link->IsUp() && Seconds() < gone_by) {
    const double start = Seconds();
    EXPECT_TRUE(link->ReadFrames().empty());
    slowest = std::max(slowest, Seconds() - start);
    Pause(20);
  }
  EXPECT_FALSE(link->IsUp());
  EXPECT_FALSE(link->WriteFrame("lost"));
  EXPECT_EQ(link->Reconnections(), 0);

  // It connects again by itself within a second or two, each call returning
  // at once meanwhile; the half frame does not join the new connection's.
  const double back_by = Seconds() + 5;
  while (!link->IsUp() && Seconds() < back_by) {
    const double start = Seconds();
    link->BytesWaiting();
    slowest = std::max(slowest, Seconds() - start);
    Pause(20);
  }
  ASSERT_TRUE(link->IsUp());
  EXPECT_EQ(link->Reconnections(), 1);
  EXPECT_LT(slowest, 0.2);
  peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);
  Send(peer, "more" + kiss::DataFrame("three"));
  EXPECT_EQ(Frames(*link, 1), std::vector<std::string>{"three"});
  EXPECT_EQ(link->Dropped(), 2u);  // the half frame
  ASSERT_TRUE(link->WriteFrame("four"));
  EXPECT_EQ(ReadFd(peer, 7), kiss::DataFrame("four"));
  close(peer);
  close(listener);
}

std::string UiBytes(const std::string& monitor_line) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::ParseMonitorLine(monitor_line, &frame, &why)) << why;
  return ax25::Encode(frame);
}

// The TNC-2 command layer on a modem's KISS port, as the program's port:
// the modem told its keying delay, commands answered and kept off the air,
// converse lines sent as frames, frames heard printed, malformed ones dropped
// and counted, and a modem that goes away and comes back.
TEST(KissTnc, CommandLayerOnAModemOverTcp) {
  const int listener = Listen(0);
  ASSERT_GE(listener, 0);
  const std::string device = "kiss-tcp:127.0.0.1:" + std::to_string(PortOf(listener));
  double fake_now = 0;
  std::string error;
  std::unique_ptr<Link> link = OpenLink(
      device, 9600, [&fake_now] { return fake_now; }, &error);
  ASSERT_TRUE(link) << error;
  auto* tnc = dynamic_cast<KissTncLink*>(link.get());
  ASSERT_NE(tnc, nullptr);
  int peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);
  const std::string settings = kiss::TxDelayFrame(30) + kiss::PersistFrame(kKissPersistence);
  EXPECT_EQ(ReadFd(peer, settings.size()), settings);

  // Only the converse line goes to the modem; the commands are answered.
  ASSERT_TRUE(link->Write(
      "\x03\rEcho off\rMRPT off\rHEaderln off\rAUTOLF off\rMYCALL N0CALL\rUN ZOLT via RELAY\rTXD 50\rconv\r"));
  ASSERT_TRUE(link->Write("hello\r"));
  const std::string expected = kiss::TxDelayFrame(50) + kiss::PersistFrame(kKissPersistence) +
                               kiss::DataFrame(UiBytes("N0CALL>ZOLT,RELAY:hello"));
  EXPECT_EQ(ReadFd(peer, expected.size() + 1), expected);
  EXPECT_NE(ReadUntil(*link, "UNPROTO  was CQ\r\ncmd:", 2).find("MYCALL   was NOCALL\r\ncmd:"), std::string::npos);

  // Heard: a frame, three malformed ones (an address field cut short, one
  // with no end, an escape error), another frame. The good ones print.
  std::string no_end = UiBytes("K1AAA>ZOLT:x");
  no_end[13] = static_cast<char>(no_end[13] & ~1);  // the source no longer ends the field
  no_end = no_end.substr(0, 14);
  Send(peer, kiss::DataFrame(UiBytes("K1AAA>ZOLT,RELAY*:one")) + kiss::DataFrame(B({0x96, 0x62, 0x82})) +
                 kiss::DataFrame(no_end) + B({0xC0, 0x00, 0x96, 0xDB, 0x01, 0xC0}) +
                 kiss::DataFrame(UiBytes("K2BBB>ZOLT:two")));
  EXPECT_EQ(ReadUntil(*link, "two\r", 2), "K1AAA>ZOLT:one\rK2BBB>ZOLT:two\r");
  EXPECT_EQ(tnc->Radio().Malformed(), 3u);

  // The modem goes. No call waits for it; writes meanwhile are lost.
  close(peer);
  double slowest = 0;
  const double gone_by = Seconds() + 2;
  while (link->IsUp() && Seconds() < gone_by) {
    const double start = Seconds();
    link->BytesWaiting();
    slowest = std::max(slowest, Seconds() - start);
    Pause(20);
  }
  EXPECT_FALSE(link->IsUp());
  EXPECT_FALSE(link->Write("lost\r"));
  // The layer is in the program and still answers.
  ASSERT_TRUE(link->Write("\x03MYCALL\r"));
  EXPECT_NE(ReadUntil(*link, "N0CALL\r\ncmd:", 2).find("MYCALL   N0CALL"), std::string::npos);
  ASSERT_TRUE(link->Write("conv\r"));

  // It comes back within a second or two and is told its keying delay again.
  const double back_by = Seconds() + 5;
  while (!link->IsUp() && Seconds() < back_by) {
    const double start = Seconds();
    link->BytesWaiting();
    slowest = std::max(slowest, Seconds() - start);
    Pause(20);
  }
  ASSERT_TRUE(link->IsUp());
  EXPECT_LT(slowest, 0.2);
  peer = AcceptWithin(listener, 2000);
  ASSERT_GE(peer, 0);
  link->BytesWaiting();
  const std::string again = kiss::TxDelayFrame(50) + kiss::PersistFrame(kKissPersistence);
  EXPECT_EQ(ReadFd(peer, again.size()), again);
  ASSERT_TRUE(link->Write("back\r"));
  const std::string back = kiss::DataFrame(UiBytes("N0CALL>ZOLT,RELAY:back"));
  EXPECT_EQ(ReadFd(peer, back.size()), back);

  // The layer's beacon comes by itself, at the time NextEventTime gives.
  ASSERT_TRUE(link->Write("\003BT hi\rB E 1\rconv\r"));
  link->BytesWaiting();
  EXPECT_DOUBLE_EQ(link->NextEventTime(), 10);
  fake_now = 10;
  link->BytesWaiting();
  const std::string beacon = kiss::DataFrame(UiBytes("N0CALL>ZOLT,RELAY:hi"));
  EXPECT_EQ(ReadFd(peer, beacon.size()), beacon);
  close(peer);
  close(listener);
}

}  // namespace
}  // namespace zolt
