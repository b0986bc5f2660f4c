// ZOLT programs on real KISS links, each its own process under the scenario
// runner (`tnc kiss-tcp:...`): two on a zolt-tnc --kiss-hub channel with a
// third client digipeating, and one whose modem goes away and comes back.
// The runner lets real time pass with the simulated clock while a real
// device is attached, so these take some seconds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/links/link.h"
#include "support/free_port.h"
#include "support/scenario.h"
#include "text/text.h"
#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

#include "support/processes.h"
#include "support/sockets.h"

namespace zolt {
namespace {

// A program running with its standard error in a file.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, const std::string& stderr_path) {
    pid_ = fork();
    if (pid_ != 0) return;
    const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGTERM);
      Wait(5);
    }
  }
  // The exit status, or -1 when it has not ended within `seconds`.
  int Wait(double seconds) {
    const double end = Seconds() + seconds;
    while (!done_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (Seconds() > end) return -1;
      Pause(20);
    }
    return status_;
  }
  void Stop() {
    if (pid_ > 0 && !done_) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = -1;
};

std::string Config(const std::string& call, const std::string& posit) {
  StationConfig config;
  config.home = Pad(call, 10) + "151430 +151430/" + posit;
  return ConfigScript(config);
}

// Runs `zolt --script` on a script written into the folder.
std::unique_ptr<Child> RunZolt(const std::string& dir, const std::string& script) {
  std::ofstream(dir + "/script.zs") << script;
  return std::make_unique<Child>(
      Program("zolt"),
      std::vector<std::string>{"--script", dir + "/script.zs", "--dir", dir, "--data", ZOLT_TEST_DATA_DIR},
      dir + "/stderr.txt");
}

// NAME.state of a folder as NAME -> VALUE.
std::map<std::string, std::string> State(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// The entry of a table whose record starts with the call, "" when none.
std::string Entry(const std::map<std::string, std::string>& state, const std::string& table, const std::string& call) {
  for (const auto& [name, value] : state)
    if (StartsWith(name, table + "[") && StartsWith(value, Pad(call, 10))) return value;
  return "";
}

// Connects to a TCP port that a program is about to listen on.
std::unique_ptr<Link> ConnectSoon(int port) {
  std::string error;
  for (int i = 0; i < 100; ++i) {
    if (std::unique_ptr<Link> link = OpenTcpLink("tcp:127.0.0.1:" + std::to_string(port), &error)) return link;
    Pause(50);
  }
  ADD_FAILURE() << error;
  return nullptr;
}

// Two ZOLT programs on one KISS channel: each hears the other's beacon and
// position, each message is stored and acknowledged; a third client, a
// TNC-2 on the channel through zolt-tnc --kiss, digipeats as RELAY, each
// frame once.
TEST(KissProcesses, TwoZoltsOnAHubAndADigipeater) {
  if (!std::filesystem::exists(Program("zolt-tnc")) || !std::filesystem::exists(Program("zolt")))
    GTEST_SKIP() << "zolt and zolt-tnc are not built in " << ZOLT_BINARY_DIR;
  const std::string dir = Folder("kiss_hub_two_zolts");
  const int hub_port = FreeTcpPort();
  Child hub(Program("zolt-tnc"), {"--kiss-hub", std::to_string(hub_port)}, dir + "/hub.txt");
  const std::string device = "kiss-tcp:127.0.0.1:" + std::to_string(hub_port);
  // The hub is up when a client gets in.
  ASSERT_TRUE(ConnectSoon(hub_port));

  const int digi_port = FreeTcpPort();
  Child digi(Program("zolt-tnc"), {"--listen", std::to_string(digi_port), "--kiss", device, "--verbose"},
             dir + "/digi.txt");
  std::unique_ptr<Link> host = ConnectSoon(digi_port);
  ASSERT_TRUE(host);
  ASSERT_TRUE(host->Write("\x03\rEcho off\rMRPT on\rHEaderln off\rMYCALL DIGI\rMYA RELAY\rDIGi on\rconv\r"));
  ASSERT_NE(ReadUntil(*host, "MYALIAS  was", 5).find("MYALIAS  was"), std::string::npos);

  const std::string a_dir = Folder("kiss_hub_zolt_a"), b_dir = Folder("kiss_hub_zolt_b");
  std::unique_ptr<Child> a =
      RunZolt(a_dir, "tnc " + device + "\n" + Config("N0CALL", "3745.00N/12225.00W/Alpha") +
                         "start\nwait 30\nkey \"S\" \"N1CALL\" Enter \"hello there\" Enter\nwait 300\nstate a\n");
  std::unique_ptr<Child> b =
      RunZolt(b_dir, "tnc " + device + "\n" + Config("N1CALL", "3750.00N/12230.00W/Bravo") +
                         "start\nwait 40\nkey \"S\" \"N0CALL\" Enter \"hi back\" Enter\nwait 290\nstate b\n");
  EXPECT_EQ(a->Wait(90), 0) << ReadText(a_dir + "/stderr.txt");
  EXPECT_EQ(b->Wait(90), 0) << ReadText(b_dir + "/stderr.txt");
  const std::string heard_by_digi = host->ReadAll();
  digi.Stop();
  EXPECT_EQ(digi.Wait(5), 0);

  const auto sa = State(a_dir + "/a.state"), sb = State(b_dir + "/b.state");
  ASSERT_FALSE(sa.empty());
  ASSERT_FALSE(sb.empty());
  // Each has the other's beacon on LATEST and position on POSITS.
  EXPECT_EQ(Entry(sa, "LatestList", "N1CALL").substr(17), sb.at("LatestList[0]").substr(17));
  EXPECT_EQ(Entry(sb, "LatestList", "N0CALL").substr(17), sa.at("LatestList[0]").substr(17));
  EXPECT_NE(Entry(sa, "PositList", "N1CALL").find("3750.00N/12230.00W"), std::string::npos);
  EXPECT_NE(Entry(sb, "PositList", "N0CALL").find("3745.00N/12225.00W"), std::string::npos);
  // Each message stored once and acknowledged.
  EXPECT_EQ(sb.at("InMessageCount"), "1");
  EXPECT_EQ(sb.at("InMessages[1]"), "N0CALL   :hello there{1");
  EXPECT_EQ(sa.at("InMessageCount"), "1");
  EXPECT_EQ(sa.at("InMessages[1]"), "N1CALL   :hi back{1");
  EXPECT_EQ(sa.at("OutMessages[1]"), "N1CALL   *ACK*  there");
  EXPECT_EQ(sb.at("OutMessages[1]"), "N0CALL   *ACK* ck");

  // The digipeater printed what it heard for its host, and repeated each
  // frame addressed through RELAY once, with RELAY marked.
  EXPECT_NE(heard_by_digi.find("N0CALL>ZOLT,RELAY:"), std::string::npos) << heard_by_digi;
  EXPECT_NE(heard_by_digi.find("N1CALL>ZOLT,RELAY:"), std::string::npos) << heard_by_digi;
  std::map<std::string, int> repeats;
  std::istringstream log(ReadText(dir + "/digi.txt"));
  std::string line;
  while (std::getline(log, line))
    if (StartsWith(line, "zolt-tnc: sent ")) ++repeats[line.substr(15)];
  int from_a = 0, from_b = 0;
  for (const auto& [frame, count] : repeats) {
    EXPECT_EQ(count, 1) << frame;
    EXPECT_TRUE(StartsWith(frame, "N0CALL>ZOLT,RELAY*:") || StartsWith(frame, "N1CALL>ZOLT,RELAY*:")) << frame;
    from_a += StartsWith(frame, "N0CALL>") ? 1 : 0;
    from_b += StartsWith(frame, "N1CALL>") ? 1 : 0;
  }
  EXPECT_GT(from_a, 0);
  EXPECT_GT(from_b, 0);
  EXPECT_EQ(repeats.count("N0CALL>ZOLT,RELAY*:N1CALL   :hello there{1"), 1u);
}

// The modem goes away under a running program: the operator is told, keys
// still work while it is gone, it is reconnected without holding the
// program, and what it sends after is heard.
// D-3
TEST(KissProcesses, AModemThatGoesAwayComesBackAndKeysStillWork) {
  if (!std::filesystem::exists(Program("zolt"))) GTEST_SKIP() << "zolt is not built in " << ZOLT_BINARY_DIR;
  const std::string dir = Folder("kiss_modem_away");
  const int port = FreeTcpPort();
  int listener = Listen(port);
  ASSERT_GE(listener, 0);
  std::unique_ptr<Child> zolt = RunZolt(
      dir, "tnc kiss-tcp:127.0.0.1:" + std::to_string(port) + "\n" + Config("N0CALL", "3745.00N/12225.00W/Home") +
               "start\nwait 150\nsnap away\nkey \"L\"\nwait 2\nstate away\nwait 450\nstate end\n");
  int modem = AcceptWithin(listener, 5000);
  ASSERT_GE(modem, 0);
  // It is running once the station query comes; then the modem goes, and
  // for a while there is no modem to connect to.
  std::string got;
  const double end = Seconds() + 5;
  while (got.find("?ZOLT?") == std::string::npos && Seconds() < end) {
    pollfd p{modem, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t n = read(modem, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  ASSERT_NE(got.find("?ZOLT?"), std::string::npos);
  close(modem);
  close(listener);
  Pause(6000);

  // Back: it connects again within about a second.
  listener = Listen(port);
  ASSERT_GE(listener, 0);
  const double back = Seconds();
  modem = AcceptWithin(listener, 3000);
  ASSERT_GE(modem, 0);
  EXPECT_LT(Seconds() - back, 2.0);
  ax25::Frame frame;
  std::string why;
  ASSERT_TRUE(ax25::ParseMonitorLine("K1AAA>ZOLT,RELAY*:@151430/3740.00N/12230.00W/090/015/back", &frame, &why));
  const std::string bytes = kiss::DataFrame(ax25::Encode(frame));
  ASSERT_EQ(write(modem, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

  EXPECT_EQ(zolt->Wait(60), 0);
  close(modem);
  close(listener);
  const std::string errors = ReadText(dir + "/stderr.txt");
  EXPECT_NE(errors.find("is down"), std::string::npos) << errors;
  EXPECT_NE(errors.find("is back"), std::string::npos) << errors;
  // While it was away the notice was shown and a key taken.
  const auto away = State(dir + "/away.state");
  EXPECT_EQ(away.at("CurrentScreen"), "LATEST");
  std::vector<std::string> rows;
  std::istringstream snap(ReadText(dir + "/away.txt"));
  for (std::string row; std::getline(snap, row);) rows.push_back(row);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[1].find("{TNC link down}"), std::string::npos) << rows[1];
  // After it came back, what it sent was heard.
  EXPECT_NE(Entry(State(dir + "/end.state"), "LatestList", "K1AAA"), "");
}

// zolt refuses a KISS device text it cannot use on its command line, with
// the reason, rather than trying it at every start-up.
TEST(KissProcesses, BadDeviceTextsOnZoltsCommandLine) {
  if (!std::filesystem::exists(Program("zolt"))) GTEST_SKIP() << "zolt is not built in " << ZOLT_BINARY_DIR;
  const std::string dir = Folder("kiss_bad_device_texts");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--com1", "kiss-tcp:localhost"}, "zolt: --com1 kiss-tcp:localhost: kiss-tcp: needs HOST:PORT"},
      {{"--com1", "kiss-tcp:localhost:0"}, "a port from 1 to 65535"},
      {{"--com2", "kiss:/dev/ttyUSB0@77"}, "zolt: --com2 kiss:/dev/ttyUSB0@77: baud rate 77 is not supported"},
      {{"--com1", "kiss:"}, "kiss: needs a serial device"},
  };
  for (const Case& c : cases) {
    Child zolt(Program("zolt"), c.args, dir + "/stderr.txt");
    EXPECT_EQ(zolt.Wait(10), 2) << c.args[1];
    EXPECT_NE(ReadText(dir + "/stderr.txt").find(c.says), std::string::npos) << ReadText(dir + "/stderr.txt");
  }
}

// Bytes from a socket until they hold `wanted` or `seconds` pass.
std::string ReadSocketUntil(int fd, const std::string& wanted, double seconds) {
  std::string got;
  const double end = Seconds() + seconds;
  while (got.find(wanted) == std::string::npos && Seconds() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// The program on the desktop (SDL's display-less driver, the real clock)
// on a modem's KISS port: its frames go out, the modem is told its keying
// delay again when it comes back after going away, what it sends is heard,
// and the close save keeps it.
TEST(KissProcesses, OnTheDesktopWithTheRealClock) {
  if (!std::filesystem::exists(Program("zolt"))) GTEST_SKIP() << "zolt is not built in " << ZOLT_BINARY_DIR;
  const std::string dir = Folder("kiss_desktop");
  std::filesystem::create_directories(dir + "/cfg/zolt");
  std::ofstream(dir + "/cfg/zolt/CFIG108.ZOL", std::ios::binary)
      << "N0CALL    151430 +151430/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n9600\r\n0\r\n37.75\r\n122.25\r\n64\r\n"
         "\r\n\r\nRELAY\r\n\r\n0\r\n";
  const int port = FreeTcpPort();
  const int listener = Listen(port);
  ASSERT_GE(listener, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const std::string device = "kiss-tcp:127.0.0.1:" + std::to_string(port);
    execl(Program("zolt").c_str(), "zolt", "--com1", device.c_str(), "--mute", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto ended = [pid](double seconds) {
    const double end = Seconds() + seconds;
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      if (Seconds() > end) return -1;
      Pause(20);
    }
  };

  int modem = AcceptWithin(listener, 10000);
  ASSERT_GE(modem, 0);
  const std::string settings = kiss::TxDelayFrame(30) + kiss::PersistFrame(63);
  const std::string first = ReadSocketUntil(modem, "?ZOLT?", 10);
  EXPECT_EQ(first.substr(0, settings.size()), settings);
  ASSERT_NE(first.find("?ZOLT?"), std::string::npos);
  close(modem);
  const double gone = Seconds();
  modem = AcceptWithin(listener, 5000);
  ASSERT_GE(modem, 0);
  EXPECT_LT(Seconds() - gone, 3.0);
  EXPECT_EQ(ReadSocketUntil(modem, settings, 3), settings);

  ax25::Frame frame;
  std::string why;
  ASSERT_TRUE(ax25::ParseMonitorLine("K1AAA>ZOLT,RELAY*:@151430/3740.00N/12230.00W/090/015/desk", &frame, &why));
  const std::string bytes = kiss::DataFrame(ax25::Encode(frame));
  ASSERT_EQ(write(modem, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  Pause(1500);
  kill(pid, SIGTERM);
  const int status = ended(10);
  if (status < 0) kill(pid, SIGKILL);
  EXPECT_EQ(status, 0);
  close(modem);
  close(listener);
  EXPECT_NE(ReadText(dir + "/BACKUP.BK").find("K1AAA"), std::string::npos);
  EXPECT_NE(ReadText(dir + "/stderr.txt").find("is back"), std::string::npos) << ReadText(dir + "/stderr.txt");
}

}  // namespace
}  // namespace zolt
