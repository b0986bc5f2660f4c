// zolt-tnc's turns: it waits for its scenario's next event without using
// the processor (a run with an event still to come, its processor time
// measured by the kernel with wait4, and the event that falls due on time),
// and a host that never stops writing leaves the others their turn.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/links/link.h"
#include "support/flood.h"
#include "support/free_port.h"
#include "support/sockets.h"

namespace zolt {
namespace {

double CpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

TEST(ZoltTncIdle, AnEventToComeCostsNoProcessorTimeAndComesOnTime) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "zolt-tnc-idle";
  std::filesystem::create_directories(dir);
  const std::string scenario = (dir / "later.scn").string();
  std::ofstream(scenario) << "at 2 K1ABC>BEACON:on time\nat 3600 K1ABC>BEACON:an hour on\n";
  const std::string port = std::to_string(FreeTcpPort());
  ASSERT_NE(port, "0");

  const double started = Seconds();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), "zolt-tnc", "--listen", port.c_str(), "--scenario", scenario.c_str(), nullptr);
    _exit(127);
  }
  std::string error;
  std::unique_ptr<Link> client;
  for (int i = 0; i < 50 && !client; ++i) {
    client = OpenTcpLink("tcp:127.0.0.1:" + port, &error);
    if (!client) poll(nullptr, 0, 50);
  }
  ASSERT_TRUE(client) << error;
  std::string got;
  while (got.find("on time") == std::string::npos && Seconds() - started < 5) {
    pollfd p{client->PollFd(), POLLIN, 0};
    poll(&p, 1, 100);
    got += client->ReadAll();
  }
  const double due = Seconds() - started;
  EXPECT_NE(got.find("K1ABC>BEACON:on time"), std::string::npos) << got;
  EXPECT_GT(due, 1.5);
  EXPECT_LT(due, 3.0);
  // Then an hour to the next event: two seconds of that.
  poll(nullptr, 0, 2000);
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  const double run = Seconds() - started;
  EXPECT_TRUE(WIFEXITED(status)) << status;
  // Over a run of about four seconds: start-up, a client and two frames.
  EXPECT_LT(CpuSeconds(usage), 0.2) << "in a run of " << run << " s";
}

TEST(ZoltTncIdle, AHostThatNeverStopsWritingLeavesTheOthersTheirTurn) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  const int port = FreeTcpPort();
  ASSERT_NE(port, 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), "zolt-tnc", "--listen", std::to_string(port).c_str(), nullptr);
    _exit(127);
  }
  std::string error;
  std::unique_ptr<Link> other;
  for (int i = 0; i < 50 && !other; ++i) {
    other = OpenTcpLink("tcp:127.0.0.1:" + std::to_string(port), &error);
    if (!other) poll(nullptr, 0, 50);
  }
  ASSERT_TRUE(other) << error;
  const int flooder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(connect(flooder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  {
    // Converse text as fast as zolt-tnc takes it, never a line end.
    Flooder flood(flooder, FloodBytes::kNoLineEnd);
    poll(nullptr, 0, 300);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(other->Write("\x03"));
      const double sent = Seconds();
      std::string got;
      bool prompt = false;
      while (!prompt && Seconds() - sent < 3) {
        pollfd p{other->PollFd(), POLLIN, 0};
        poll(&p, 1, 20);
        got += other->ReadAll();
        prompt = got.find("cmd:") != std::string::npos;
        // The monitor lines the flood makes the others hear are passed over.
        if (got.size() > 64) got.erase(0, got.size() - 64);
      }
      EXPECT_TRUE(prompt) << i;
      EXPECT_LT(Seconds() - sent, 1.0) << i;
    }
    EXPECT_GT(flood.Sent(), 0u);
  }
  close(flooder);
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace
}  // namespace zolt
