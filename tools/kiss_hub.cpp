#include "kiss_hub.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "tcp_server.h"
#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

namespace zolt::tools {
namespace {

// What a client that does not read is kept; frames past it are not queued
// for that client (it misses them, as a station that was not listening).
constexpr size_t kMaxPendingOutput = 256 * 1024;

struct Client {
  Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() {
    if (fd >= 0) close(fd);
  }
  std::string name;
  int fd = -1;
  kiss::Deframer deframer;
  std::string out;
};

class Hub {
 public:
  explicit Hub(const KissHubOptions& options) : options_(options) {}
  ~Hub() {
    clients_.clear();
    if (listen_fd_ >= 0) close(listen_fd_);
  }

  bool Listen() {
    std::string error;
    listen_fd_ = ListenTcp(options_.bind, options_.port, "KISS hub", &error);
    if (listen_fd_ < 0) std::fprintf(stderr, "zolt-tnc: %s\n", error.c_str());
    return listen_fd_ >= 0;
  }

  void Run(const volatile sig_atomic_t* stop, const sigset_t& wait_mask) {
    while (!*stop) {
      std::vector<pollfd> fds;
      fds.push_back({listen_fd_, POLLIN, 0});
      for (Client& client : clients_)
        fds.push_back({client.fd, static_cast<short>(POLLIN | (client.out.empty() ? 0 : POLLOUT)), 0});
      if (ppoll(fds.data(), fds.size(), nullptr, &wait_mask) < 0) continue;

      if (fds[0].revents & POLLIN) Accept();
      size_t k = 1;
      for (auto it = clients_.begin(); it != clients_.end() && k < fds.size(); ++k) {
        const short events = fds[k].revents;
        bool keep = true;
        if (events & (POLLIN | POLLHUP | POLLERR)) keep = Receive(*it);
        if (keep) {
          ++it;
        } else {
          Log(it->name + " left");
          it = clients_.erase(it);
        }
      }
      for (Client& client : clients_) Flush(client);
    }
  }

 private:
  void Log(const std::string& text) {
    if (options_.verbose) std::fprintf(stderr, "zolt-tnc: %s\n", text.c_str());
  }

  void Accept() {
    std::string name;
    const int fd = AcceptTcp(listen_fd_, &name);
    if (fd < 0) return;
    Client& client = clients_.emplace_back();
    client.fd = fd;
    client.name = name;
    Log(client.name + " joined");
  }

  // False when the client has gone.
  bool Receive(Client& from) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(from.fd, chunk, sizeof chunk);
      if (n > 0) {
        std::vector<std::string> frames;
        from.deframer.Feed(std::string_view(chunk, static_cast<size_t>(n)), &frames);
        for (const std::string& frame : frames) Deliver(from, frame);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  void Deliver(const Client& from, const std::string& frame) {
    if (frame.empty()) return;
    if (options_.verbose) {
      ax25::Frame decoded;
      std::string why;
      Log("[" + from.name + "] " +
          (ax25::Decode(frame, &decoded, &why) ? ax25::MonitorHeader(decoded, true) : "(" + why + ")"));
    }
    const std::string bytes = kiss::DataFrame(frame);
    for (Client& client : clients_) {
      if (&client == &from || client.out.size() + bytes.size() > kMaxPendingOutput) continue;
      client.out += bytes;
    }
  }

  void Flush(Client& client) {
    while (!client.out.empty()) {
      const ssize_t n = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        client.out.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;  // full for now, or gone (the next read says so)
      }
    }
  }

  KissHubOptions options_;
  std::list<Client> clients_;
  int listen_fd_ = -1;
};

}  // namespace

int RunKissHub(const KissHubOptions& options, const volatile sig_atomic_t* stop, const sigset_t& wait_mask) {
  Hub hub(options);
  if (!hub.Listen()) return 1;
  hub.Run(stop, wait_mask);
  return 0;
}

}  // namespace zolt::tools
