// The GPS sources: an NMEA receiver on a serial device that goes away and
// comes back, and gpsd that cannot be reached.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/links/gps_link.h"
#include "support/sockets.h"

namespace zolt {
namespace {

// A pseudo-terminal with its slave side raw, reached through a symbolic
// link that stands for the receiver's device name.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
    slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  ~Pty() { Close(); }
  void Close() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    slave = master = -1;
  }
  void Print(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  int master = -1, slave = -1;
  std::string path;
};

// Reads until `want` readings have come, for at most two seconds.
std::vector<GpsReading> ReadFor(GpsLink& gps, size_t want) {
  std::vector<GpsReading> out;
  for (int k = 0; k < 200 && out.size() < want; ++k) {
    gps.Read(&out);
    if (out.size() < want) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out;
}

TEST(GpsLink, SerialReceiverUnpluggedAndPluggedInAgain) {
  const std::filesystem::path device =
      std::filesystem::temp_directory_path() / ("zolt-gps-" + std::to_string(getpid()));
  std::filesystem::remove(device);
  auto pty = std::make_unique<Pty>();
  std::filesystem::create_symlink(pty->path, device);
  std::string why;
  std::unique_ptr<GpsLink> gps = OpenGpsLink(device.string(), Seconds, &why);
  ASSERT_TRUE(gps) << why;
  EXPECT_TRUE(gps->IsUp());
  EXPECT_EQ(gps->Opens(), 1u);
  pty->Print("$GPGLL,5213.1439,N,02100.6511,E,093802,A,D*48\r\n$GPGLL,5213.14");
  std::vector<GpsReading> first = ReadFor(*gps, 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NEAR(first[0].lat_minutes, 3133.1439, 1e-9);

  // Unplugged half way through a sentence: what was begun is no sentence.
  pty->Close();
  std::vector<GpsReading> none;
  for (int k = 0; k < 50 && gps->IsUp(); ++k) {
    gps->Read(&none);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(gps->IsUp());

  // Plugged in again (another pty behind the same name).
  pty = std::make_unique<Pty>();
  std::filesystem::remove(device);
  std::filesystem::create_symlink(pty->path, device);
  for (int k = 0; k < 300 && !gps->IsUp(); ++k) {
    gps->Read(&none);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gps->IsUp());
  EXPECT_EQ(gps->Opens(), 2u);
  pty->Print("39,N,02100.6511,E,093802,A,D*48\r\n$GPGLL,5213.1440,N,02100.6511,E,093803,A,D*47\r\n");
  std::vector<GpsReading> back = ReadFor(*gps, 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0].lat_minutes, 3133.1440, 1e-9);
  EXPECT_TRUE(none.empty());
  std::filesystem::remove(device);
}

TEST(GpsLink, ReceiverNotThereAtStartIsTriedAgain) {
  const std::filesystem::path device =
      std::filesystem::temp_directory_path() / ("zolt-gps-late-" + std::to_string(getpid()));
  std::filesystem::remove(device);
  std::string why;
  std::unique_ptr<GpsLink> gps = OpenGpsLink(device.string() + "@9600", Seconds, &why);
  ASSERT_TRUE(gps) << why;
  EXPECT_FALSE(gps->IsUp());
  Pty pty;
  std::filesystem::create_symlink(pty.path, device);
  std::vector<GpsReading> out;
  for (int k = 0; k < 300 && !gps->IsUp(); ++k) {
    gps->Read(&out);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gps->IsUp());
  std::filesystem::remove(device);
}

// A loopback port whose listener takes no more connections: its queue is
// full, so a connect to it waits (the kernel drops the handshake and tries
// again for minutes), as one to a machine that does not answer does.
struct FullListener {
  FullListener() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    for (int k = 0; k < 4; ++k) {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers.push_back(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~FullListener() {
    for (int s : fillers) close(s);
    close(listener);
  }
  int listener = -1, port = 0;
  std::vector<int> fillers;
};

// D-80
TEST(GpsLink, GpsdThatDoesNotAnswerNeverHoldsTheProgram) {
  if (!HaveGpsd()) GTEST_SKIP() << "zolt built without libgps";
  FullListener full;
  std::string why;
  const double start = Seconds();
  std::unique_ptr<GpsLink> gps = OpenGpsLink("gpsd:127.0.0.1:" + std::to_string(full.port), Seconds, &why);
  ASSERT_TRUE(gps) << why;
  std::vector<GpsReading> out;
  for (int k = 0; k < 20; ++k) {
    gps->Read(&out);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Twenty reads and their pauses take a fifth of a second; a connect that
  // waited would have taken a second at the least.
  EXPECT_LT(Seconds() - start, 0.9);
  EXPECT_FALSE(gps->IsUp());
  EXPECT_TRUE(out.empty());
  gps.reset();
}

}  // namespace
}  // namespace zolt
