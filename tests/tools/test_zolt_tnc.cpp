#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/links/link.h"
#include "support/free_port.h"

#include "support/processes.h"

namespace zolt {
namespace {

// --- zolt-tnc ----------------------------------------------------------------

// zolt-tnc serving a pty and a TCP port: a program on each hears the other.
TEST(ZoltTnc, PtyAndTcpClientsShareTheChannel) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;

  const std::string port = std::to_string(FreeTcpPort());
  ASSERT_NE(port, "0");

  pid_t child = -1;
  const std::string path = StartZoltTnc({"--pty", "--listen", port}, "", &child);
  ASSERT_GE(child, 0);
  ASSERT_FALSE(path.empty());

  std::string error;
  std::unique_ptr<Link> serial = OpenSerialLink(path, 9600, &error);
  ASSERT_TRUE(serial) << error;
  std::unique_ptr<Link> tcp;
  for (int i = 0; i < 50 && !tcp; ++i) {
    tcp = OpenTcpLink("tcp:127.0.0.1:" + port, &error);
    if (!tcp) poll(nullptr, 0, 100);
  }
  ASSERT_TRUE(tcp) << error;

  auto read_until = [](Link& link, const std::string& wanted) {
    std::string got;
    for (int i = 0; i < 50 && got.find(wanted) == std::string::npos; ++i) {
      pollfd q{link.PollFd(), POLLIN, 0};
      poll(&q, 1, 100);
      got += link.ReadAll();
    }
    return got;
  };
  ASSERT_TRUE(tcp->Write("\003Echo off\rHEaderln off\rMYCALL K1TCP\rUN ZOLT via RELAY\rconv\r"));
  EXPECT_NE(read_until(*tcp, "UNPROTO  was CQ").find("UNPROTO  was CQ"), std::string::npos);
  ASSERT_TRUE(serial->Write("\003Echo off\rHEaderln off\rMYCALL N0PTY\rconv\r"));
  EXPECT_NE(read_until(*serial, "MYCALL   was NOCALL").find("MYCALL   was NOCALL"), std::string::npos);

  ASSERT_TRUE(tcp->Write("K1TCP hello\r"));
  EXPECT_NE(read_until(*serial, "K1TCP>ZOLT,RELAY:K1TCP hello\r").find("K1TCP>ZOLT,RELAY:K1TCP hello\r"),
            std::string::npos);
  ASSERT_TRUE(serial->Write("N0PTY hello\r"));
  EXPECT_NE(read_until(*tcp, "N0PTY>CQ:N0PTY hello\r").find("N0PTY>CQ:N0PTY hello\r"), std::string::npos);

  // A client that leaves is dropped and the server goes on.
  tcp.reset();
  std::unique_ptr<Link> again = OpenTcpLink("tcp:127.0.0.1:" + port, &error);
  ASSERT_TRUE(again) << error;
  ASSERT_TRUE(again->Write("\x03"));
  EXPECT_NE(read_until(*again, "cmd:").find("cmd:"), std::string::npos);

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// zolt-tnc at a TNC-2 firmware's pace: byte 3 sent right behind a "conv" the
// TNC has not yet taken is lost; at the fast pace it finds converse mode.
TEST(ZoltTnc, ThePaceOfATnc2) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  struct Case {
    const char* pace;
    int prompts;  // after the answer to MRPT
  } const cases[] = {{"tnc2", 1}, {"fast", 2}};
  for (const Case& c : cases) {
    const std::string port = std::to_string(FreeTcpPort());
    ASSERT_NE(port, "0");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl(program.c_str(), "zolt-tnc", "--listen", port.c_str(), "--pace", c.pace, nullptr);
      _exit(127);
    }
    std::string error;
    std::unique_ptr<Link> tcp;
    for (int i = 0; i < 50 && !tcp; ++i) {
      tcp = OpenTcpLink("tcp:127.0.0.1:" + port, &error);
      if (!tcp) poll(nullptr, 0, 100);
    }
    ASSERT_TRUE(tcp) << error;
    std::string got;
    auto read_for = [&](int ms) {
      for (int waited = 0; waited < ms; waited += 50) {
        pollfd q{tcp->PollFd(), POLLIN, 0};
        poll(&q, 1, 50);
        got += tcp->ReadAll();
      }
    };
    ASSERT_TRUE(tcp->Write("\x03"));
    read_for(500);
    ASSERT_EQ(got, "cmd:") << c.pace;
    got.clear();
    ASSERT_TRUE(tcp->Write("MRPT off\rconv\r\x03"));
    read_for(3000);
    EXPECT_EQ(got.rfind("MRPT off\r\nMRPT     was ON\r\ncmd:", 0), 0u) << c.pace << ": " << got;
    size_t prompts = 0;
    for (size_t at = got.find("cmd:"); at != std::string::npos; at = got.find("cmd:", at + 1)) ++prompts;
    EXPECT_EQ(prompts, static_cast<size_t>(c.prompts)) << c.pace << ": " << got;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.pace;
  }
}

// zolt-tnc's command line for a KISS device: a device text it cannot use is
// refused with the reason, before anything is served.
TEST(ZoltTnc, KissDeviceTextsOnTheCommandLine) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--listen", "0", "--kiss", "kiss-tcp:localhost"}, 2, "--kiss kiss-tcp:localhost: kiss-tcp: needs HOST:PORT"},
      {{"--listen", "0", "--kiss", "kiss:/dev/ttyUSB0@1234"}, 2, "baud rate 1234 is not supported"},
      {{"--listen", "0", "--kiss", "/dev/ttyUSB0"}, 2, "not a KISS device"},
      {{"--listen", "0", "--kiss", "kiss-tcp:127.0.0.1:9", "--scenario", "x.scn"}, 2, "not onto --kiss"},
      {{"--kiss-hub", "0", "--kiss", "kiss-tcp:127.0.0.1:9"}, 2, "--kiss-hub goes with --bind and --verbose only"},
      {{"--listen", "0", "--kiss", "kiss:/nonexistent/ttyZOLT"}, 1, "kiss:/nonexistent/ttyZOLT"},
      {{"--listen", "0", "--pace", "slow"}, 2, "--pace takes fast or tnc2, not slow"},
  };
  for (const Case& c : cases) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(err[1], 2);
      close(err[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      std::vector<char*> argv{const_cast<char*>("zolt-tnc")};
      for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(err[1]);
    std::string said;
    char chunk[256];
    for (ssize_t n; (n = read(err[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << c.args[3];
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args[3] << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace zolt
