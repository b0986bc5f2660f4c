// zolt-tnc: the simulated TNC as a program of its own, for ZOLT or any other
// serial program. It serves a TNC on a pseudo-terminal (--pty) and one TNC to
// each client of a TCP port (--listen), all on one shared channel, so that two
// programs hear each other's frames; a scenario (--scenario) plays monitor
// lines into the channel for all of them. With --kiss DEVICE the TNCs are on
// a real radio instead, a KISS modem or TNC: the TNC-2 command layer in front
// of it, for programs that speak only TNC-2. With --kiss-hub it is instead a
// KISS-over-TCP hub, one channel for KISS clients (tools/kiss_hub.h).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "kiss_hub.h"
#include "platform/links/kiss_link.h"
#include "tcp_server.h"
#include "tnc2/channel_file.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace {

using zolt::tnc2::Channel;
using zolt::tnc2::ScenarioPlayer;
using zolt::tnc2::SentFrame;
using zolt::tnc2::Tnc;
using zolt::tools::AcceptTcp;
using zolt::tools::ListenTcp;

// Output for a host that does not read is kept up to this much, newest last.
constexpr size_t kMaxPendingOutput = 256 * 1024;
constexpr int kReadsPerTurn = 4;

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
  bool pty = false;
  int listen_port = -1;
  std::string bind = "127.0.0.1";
  std::string scenario;
  bool verbose = false;
  int kiss_hub_port = -1;
  std::string kiss;  // the KISS device the TNCs are on, "" for the simulated channel
  zolt::tnc2::Pace pace;
};

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: zolt-tnc [--pty] [--listen PORT [--bind ADDR]] [--scenario FILE | --kiss DEVICE] [--pace NAME]\n"
               "                [--verbose]\n"
               "       zolt-tnc --kiss-hub PORT [--bind ADDR] [--verbose]\n"
               "       zolt-tnc --help | --version\n"
               "Plays a TNC-2 class TNC for ZOLT or any serial program: converse and command\n"
               "mode, monitor lines from a scenario, and one shared channel for every host.\n"
               "Give --pty, --listen PORT or both.\n"
               "  --pty            serve a TNC on a new pseudo-terminal; its path is printed on stdout\n"
               "  --listen PORT    serve a TNC to each TCP client on PORT (address 127.0.0.1)\n"
               "  --bind ADDR      listen on ADDR instead (0.0.0.0 or :: for every interface)\n"
               "  --scenario FILE  play the scenario FILE into the channel\n"
               "  --kiss DEVICE    put the TNCs on a KISS modem or TNC instead of the simulated\n"
               "                   channel: kiss-tcp:HOST:PORT or kiss:DEVICE[@BAUD] (9600)\n"
               "  --pace NAME      how fast the TNCs work: fast (at once, the default) or tnc2\n"
               "                   (a TNC-2 firmware at its own pace: a 1200-baud terminal port)\n"
               "  --verbose        log every frame sent to stderr\n"
               "  --kiss-hub PORT  a KISS-over-TCP hub: every frame a client sends, the others hear\n"
               "  --help, -h       this text\n"
               "  --version        the version\n"
               "It runs until interrupted (Ctrl-C). See zolt-tnc(1).\n");
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--pty") {
      options->pty = true;
    } else if (arg == "--verbose") {
      options->verbose = true;
    } else if (arg == "--listen" && value(&text)) {
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end || port < 0 || port > 65535) {
        std::fprintf(stderr, "zolt-tnc: bad port %s\n", text.c_str());
        return false;
      }
      options->listen_port = static_cast<int>(port);
    } else if (arg == "--kiss-hub" && value(&text)) {
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end || port < 0 || port > 65535) {
        std::fprintf(stderr, "zolt-tnc: bad port %s\n", text.c_str());
        return false;
      }
      options->kiss_hub_port = static_cast<int>(port);
    } else if (arg == "--pace" && value(&text)) {
      if (!zolt::tnc2::ParsePace(text, &options->pace)) {
        std::fprintf(stderr, "zolt-tnc: --pace takes %s, not %s\n", zolt::tnc2::kPaceNames, text.c_str());
        return false;
      }
    } else if (arg == "--bind" && value(&options->bind)) {
    } else if (arg == "--scenario" && value(&options->scenario)) {
    } else if (arg == "--kiss" && value(&options->kiss)) {
      zolt::KissDevice device;
      std::string why;
      if (!zolt::ParseKissDevice(options->kiss, &device, &why)) {
        std::fprintf(stderr, "zolt-tnc: --kiss %s: %s\n", options->kiss.c_str(), why.c_str());
        return false;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("zolt-tnc %s\n", ZOLT_VERSION);
      std::exit(0);
    } else {
      std::fprintf(stderr, "zolt-tnc: unknown or incomplete option %s\n", arg.c_str());
      return false;
    }
  }
  if (options->kiss_hub_port >= 0) {
    if (options->pty || options->listen_port >= 0 || !options->scenario.empty() || !options->kiss.empty()) {
      std::fprintf(stderr, "zolt-tnc: --kiss-hub goes with --bind and --verbose only\n");
      return false;
    }
    return true;
  }
  if (!options->pty && options->listen_port < 0) {
    std::fprintf(stderr, "zolt-tnc: give --pty, --listen PORT or both\n");
    return false;
  }
  if (!options->kiss.empty() && !options->scenario.empty()) {
    std::fprintf(stderr, "zolt-tnc: a scenario plays into the simulated channel, not onto --kiss\n");
    return false;
  }
  return true;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string FrameText(const SentFrame& frame) {
  std::string header = frame.source + ">" + frame.destination;
  for (const std::string& digi : frame.path) header += "," + digi;
  return header + ":" + frame.text;
}

// One host: the pty's far end or a TCP client, each with its own TNC.
struct Host {
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() {
    if (fd >= 0) close(fd);
  }
  std::string name;
  int fd = -1;
  bool is_pty = false;
  std::unique_ptr<Tnc> tnc;
  std::string out;
};

class Server {
 public:
  explicit Server(const Options& options) : options_(options) {}
  ~Server() {
    hosts_.clear();
    if (listen_fd_ >= 0) close(listen_fd_);
    if (pty_slave_ >= 0) close(pty_slave_);
  }

  // The TNCs go on this radio instead of the channel.
  bool OpenRadio(const std::string& device) {
    std::string error;
    std::unique_ptr<zolt::FrameLink> frames = zolt::OpenKissLink(device, &error);
    if (!frames) return Fail(error);
    radio_ = std::make_unique<zolt::KissRadio>(std::move(frames));
    radio_->observer = [this](const zolt::AirEvent& event) {
      zolt::ax25::Frame frame;
      std::string why;
      if (event.kind == zolt::AirEvent::kDropped) {
        Log("dropped: " + event.reason);
      } else if (zolt::ax25::Decode(event.ax25, &frame, &why)) {
        Log(std::string(event.kind == zolt::AirEvent::kSent ? "sent " : "heard ") + zolt::ax25::Describe(frame));
      }
    };
    std::fprintf(stderr, "zolt-tnc: on %s\n", device.c_str());
    return true;
  }

  // Scenario times count from now. The player runs on the clock the loop
  // waits by, so that the time its next event is due can end the wait.
  void Play(zolt::tnc2::Scenario scenario) {
    player_ = std::make_unique<ScenarioPlayer>(
        std::move(scenario), &channel_, [] { return Now(); }, nullptr);
  }

  bool OpenPty() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return Fail("cannot open a pseudo-terminal");
    char path[256];
    if (ptsname_r(master, path, sizeof path) != 0) return Fail("cannot name the pseudo-terminal");
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // Holding the far end open keeps the pty alive between programs that use
    // it, and raw mode keeps the line discipline from echoing the TNC's own
    // output back to it.
    pty_slave_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (pty_slave_ < 0 || tcgetattr(pty_slave_, &t) != 0) return Fail("cannot open the pseudo-terminal's far end");
    cfmakeraw(&t);
    tcsetattr(pty_slave_, TCSANOW, &t);
    AddHost("pty", master, true);
    std::printf("%s\n", path);
    std::fflush(stdout);
    return true;
  }

  bool Listen() {
    std::string error;
    listen_fd_ = ListenTcp(options_.bind, options_.listen_port, "listening", &error);
    return listen_fd_ >= 0 || Fail(error);
  }

  void Run(const sigset_t& wait_mask) {
    while (!g_stop) {
      if (player_) player_->Play();
      const double now = Now();
      if (radio_) {
        for (const zolt::ax25::Frame& frame : radio_->Receive())
          for (Host& host : hosts_) host.tnc->HearFrame(frame, now);
      }
      for (Host& host : hosts_) host.tnc->Tick(now);
      for (Host& host : hosts_) Flush(host);

      std::vector<pollfd> fds;
      if (listen_fd_ >= 0) fds.push_back({listen_fd_, POLLIN, 0});
      for (Host& host : hosts_)
        fds.push_back({host.fd, static_cast<short>(POLLIN | (host.out.empty() ? 0 : POLLOUT)), 0});
      const size_t radio_poll = fds.size();
      // Frames the modem has not yet taken go on as it makes room.
      if (radio_) radio_->frames().Drain();
      const bool unsent = radio_ && radio_->frames().Unsent() > 0;
      if (radio_ && radio_->frames().PollFd() >= 0)
        fds.push_back({radio_->frames().PollFd(), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0});

      double next = player_ ? player_->NextEventTime() : Tnc::kNever;
      for (Host& host : hosts_) next = std::min(next, host.tnc->NextEventTime());
      // A radio that is down is reconnected when asked for its frames.
      if (radio_ && !radio_->frames().IsUp()) next = std::min(next, now + 1);
      timespec timeout{};
      timespec* wait = nullptr;
      if (std::isfinite(next)) {
        const double left = std::max(0.0, next - Now());
        timeout.tv_sec = static_cast<time_t>(left);
        timeout.tv_nsec = static_cast<long>((left - std::floor(left)) * 1e9);
        wait = &timeout;
      }
      if (ppoll(fds.data(), fds.size(), wait, &wait_mask) < 0) continue;
      fds.resize(radio_poll);

      size_t k = 0;
      if (listen_fd_ >= 0 && (fds[k++].revents & POLLIN)) Accept();
      for (auto it = hosts_.begin(); it != hosts_.end() && k < fds.size(); ++k) {
        const short events = fds[k].revents;
        Host& host = *it;
        bool keep = true;
        if (events & (POLLIN | POLLHUP | POLLERR)) keep = Receive(host);
        if (keep && (events & POLLOUT)) Flush(host);
        if (keep) {
          ++it;
        } else {
          Log(host.name + " left");
          it = hosts_.erase(it);
        }
      }
    }
  }

 private:
  bool Fail(const std::string& why) {
    std::fprintf(stderr, "zolt-tnc: %s\n", why.c_str());
    return false;
  }

  void Log(const std::string& text) {
    if (options_.verbose) std::fprintf(stderr, "zolt-tnc: %s\n", text.c_str());
  }

  void AddHost(const std::string& name, int fd, bool is_pty) {
    Host& host = hosts_.emplace_back();
    host.name = name;
    host.fd = fd;
    host.is_pty = is_pty;
    // On a radio the TNC is on no channel: it hears the radio only.
    host.tnc = radio_ ? std::make_unique<Tnc>() : std::make_unique<Tnc>(&channel_);
    host.tnc->SetPace(options_.pace);
    host.tnc->Tick(Now());
    if (radio_) host.tnc->AttachRadio(radio_.get());
    host.tnc->on_send = [this, name](const SentFrame& frame) {
      Log("[" + name + "] " + FrameText(frame));
      if (player_) player_->HostSent(frame);
    };
  }

  void Accept() {
    std::string name;
    const int fd = AcceptTcp(listen_fd_, &name);
    if (fd < 0) return;
    AddHost(name, fd, false);
    Log(name + " joined");
  }

  // False when the host has gone. A few reads at a time, so that a host that
  // never stops writing leaves the others and the channel their turn.
  bool Receive(Host& host) {
    char chunk[4096];
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
      const ssize_t n = read(host.fd, chunk, sizeof chunk);
      if (n > 0) {
        // A paced TNC takes the bytes at the moment they arrive.
        host.tnc->Tick(Now());
        host.tnc->FromHost(std::string_view(chunk, static_cast<size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      // The pty lives on while we hold its far end; a TCP peer that closed or
      // failed is dropped.
      return host.is_pty && n < 0 && errno == EIO;
    }
    return true;
  }

  void Flush(Host& host) {
    host.out += host.tnc->TakeOutput();
    if (host.out.size() > kMaxPendingOutput) host.out.erase(0, host.out.size() - kMaxPendingOutput);
    while (!host.out.empty()) {
      const ssize_t n = host.is_pty ? write(host.fd, host.out.data(), host.out.size())
                                    : send(host.fd, host.out.data(), host.out.size(), MSG_NOSIGNAL);
      if (n > 0) {
        host.out.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // full for now; poll says when there is room
      }
    }
  }

  Options options_;
  std::unique_ptr<zolt::KissRadio> radio_;  // outlives the hosts' TNCs, which send with it
  Channel channel_;
  std::unique_ptr<ScenarioPlayer> player_;  // plays into channel_, so made after it and gone before it
  std::list<Host> hosts_;                   // stable addresses: the channel holds their TNCs
  int listen_fd_ = -1;
  int pty_slave_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    Usage(stderr);
    return 2;
  }

  zolt::tnc2::Scenario scenario;
  if (!options.scenario.empty()) {
    std::string error;
    if (!zolt::tnc2::LoadScenario(options.scenario, &scenario, &error)) {
      std::fprintf(stderr, "zolt-tnc: %s\n", error.c_str());
      return 2;
    }
  }

  // Signals are held except while waiting, so that one arriving between the
  // test of the stop flag and the wait still ends the wait.
  sigset_t blocked, wait_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  sigdelset(&wait_mask, SIGINT);
  sigdelset(&wait_mask, SIGTERM);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  if (options.kiss_hub_port >= 0) {
    zolt::tools::KissHubOptions hub;
    hub.bind = options.bind;
    hub.port = options.kiss_hub_port;
    hub.verbose = options.verbose;
    return zolt::tools::RunKissHub(hub, &g_stop, wait_mask);
  }

  Server server(options);
  if (!options.scenario.empty()) server.Play(std::move(scenario));
  if (!options.kiss.empty() && !server.OpenRadio(options.kiss)) return 1;
  if (options.pty && !server.OpenPty()) return 1;
  if (options.listen_port >= 0 && !server.Listen()) return 1;
  server.Run(wait_mask);
  return 0;
}
