/*
 * Carries a TNC's bytes over a TCP connection and makes it again when it is lost. OpenTcpLink
 * looks the name up once and waits a limited time for the first address that answers; the link
 * keeps the whole list. From then on nothing waits: BytesWaiting drives the reconnecting, so a
 * lost link comes back only while it is being called. FdLink gets its socket reads, writes and
 * error test from the overrides here.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/links/fd_link.h"
#include "platform/links/link.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

// When the link is opened this is one limit for all addresses together; when reconnecting, each
// attempt has it to itself.
constexpr double kConnectLimit = 3.0;
constexpr double kReconnectInterval = 1.0;

// Rounds up, so 0.2 ms left becomes 1 and not 0. A time already past becomes 0, because poll takes
// a negative timeout as waiting for ever.
int Millis(double seconds) { return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000)); }

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = 0;
};

bool SocketGone(int error) {
  return error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ETIMEDOUT || error == EHOSTUNREACH ||
         error == ENETUNREACH || error == ECONNABORTED;
}

// "HOST:PORT" or "[IPV6]:PORT"; the host may be a name.
bool SplitHostPort(const std::string& text, std::string* host, std::string* port, std::string* why) {
  std::string rest;
  if (StartsWith(text, "[")) {
    // Find counts from 1 and gives 0 for nothing found. In "[::1]:8001" the bracket is at 5, so
    // columns 2 to 4 are the host and the rest starts at 6.
    const int close = Find(text, "]");
    if (!close) {
      *why = "no ] after the IPv6 address";
      return false;
    }
    *host = Cols(text, 2, close - 1);
    rest = From(text, close + 1);
    if (!StartsWith(rest, ":")) {
      *why = "no :PORT after the address";
      return false;
    }
    *port = From(rest, 2);
  } else {
    const int colon = Find(text, ":");
    if (!colon) {
      *why = "no :PORT after the host";
      return false;
    }
    *host = Left(text, colon - 1);
    *port = From(text, colon + 1);
    // A second colon means a bare IPv6 address: "::1:8001" splits at its first colon and leaves
    // ":1:8001" as the port.
    if (Find(*port, ":")) {
      *why = "an IPv6 address goes in brackets, as [::1]:PORT";
      return false;
    }
  }
  // Only digits, at most five, reach Val, so signs and spaces are refused and 65536 is left to the
  // range check.
  const bool digits = !port->empty() && port->size() <= 5 && port->find_first_not_of("0123456789") == std::string::npos;
  if (host->empty() || !digits || Val(*port) < 1 || Val(*port) > 65535) {
    *why = "HOST:PORT needs a host and a port from 1 to 65535";
    return false;
  }
  return true;
}

// Starts a connection without waiting; the socket, or -1.
int StartConnect(const Address& address, bool* done) {
  const int fd = socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  *done = connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0;
  // On a socket that does not wait, EINPROGRESS is the normal answer: the caller polls for the
  // outcome.
  if (!*done && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

// 0 when the connection in progress on fd is made, else its error.
int ConnectResult(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  // A failed attempt makes the socket writable too, so poll alone cannot tell success from
  // failure.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

// Sends small writes at once instead of holding them back to be joined. The result is ignored, as
// the connection works without it.
void NoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

class TcpLink : public FdLink {
 public:
  TcpLink(std::string name, std::vector<Address> addresses, int fd)
      : FdLink(std::move(name), fd), addresses_(std::move(addresses)) {}
  // An attempt still under way belongs to this class; a connected socket has been handed to
  // FdLink.
  ~TcpLink() override {
    if (connecting_ >= 0) close(connecting_);
  }

  int BytesWaiting() override {
    Reconnect();
    if (!IsUp()) return static_cast<int>(Buffered());
    // Sending can find the connection lost, hence the second IsUp test before the descriptor is
    // polled.
    if (Unsent() > 0) Drain();
    if (!IsUp()) return static_cast<int>(Buffered());
    pollfd p{Fd(), POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) > 0) {
      int waiting = 0;
      if (ioctl(Fd(), FIONREAD, &waiting) != 0) waiting = 0;
      // Bytes still waiting are reported before a close is acted on, so the host can read the last
      // ones first.
      if (waiting > 0) return waiting + static_cast<int>(Buffered());
      // Readable with nothing to read: the peer has closed.
      if (p.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) ReadWaiting();
    }
    return static_cast<int>(Buffered());
  }

 private:
  ssize_t ReadSome(char* data, size_t size) override { return recv(Fd(), data, size, MSG_DONTWAIT); }
  ssize_t WriteSome(const char* data, size_t size) override {
    // Without MSG_NOSIGNAL a write to a closed connection raises SIGPIPE, which by default ends
    // the program; with it the error is EPIPE, which SocketGone knows.
    return send(Fd(), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  bool DeviceGone(int error) const override { return SocketGone(error); }
  void ReadNothing() override { MarkDown("the TNC closed the connection"); }

  // While down: one connection attempt at a time, started at most once a
  // second and never waited for, so that a TNC that has gone away does not
  // hold the program.
  void Reconnect() {
    // The test for an empty list also keeps the remainder below from dividing by zero.
    if (IsUp() || addresses_.empty()) return;
    const double now = LinkClock();
    if (connecting_ >= 0) {
      pollfd p{connecting_, POLLOUT, 0};
      if (poll(&p, 1, 0) > 0) {
        if (ConnectResult(connecting_) == 0) {
          Connected(connecting_);
        } else {
          close(connecting_);
        }
        // Cleared on both paths: the socket is now either FdLink's or closed, and the destructor
        // must not close it again.
        connecting_ = -1;
      } else if (now - connect_started_ > kConnectLimit) {
        close(connecting_);
        connecting_ = -1;
      }
      // Also taken after a failure, so the next address waits for a later call.
      return;
    }
    if (!AttemptDue(now, kReconnectInterval)) return;
    // Takes the addresses in turn, round and round, so one that is dead does not block the others.
    const Address& address = addresses_[next_address_++ % addresses_.size()];
    bool done = false;
    const int fd = StartConnect(address, &done);
    if (fd < 0) return;
    if (done) {
      Connected(fd);
    } else {
      connecting_ = fd;
      connect_started_ = now;
    }
  }

  void Connected(int fd) {
    NoDelay(fd);
    Reopened(fd);
  }

  std::vector<Address> addresses_;
  int connecting_ = -1;
  double connect_started_ = 0;
  size_t next_address_ = 0;
};

}  // namespace

std::unique_ptr<Link> OpenTcpLink(const std::string& host_port, std::string* error) {
  // From counts from 1, so 5 skips "tcp:". With or without that prefix the link gets the same
  // name.
  const std::string target = StartsWith(host_port, "tcp:") ? From(host_port, 5) : host_port;
  const std::string name = "tcp:" + target;
  auto fail = [&](const std::string& why) -> std::unique_ptr<Link> {
    if (error) *error = name + ": " + why;
    return nullptr;
  };
  std::string host, port, why;
  if (!SplitHostPort(target, &host, &port, &why)) return fail(why);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) return fail(gai_strerror(rc));
  std::vector<Address> addresses;
  for (addrinfo* a = found; a; a = a->ai_next) {
    Address address;
    // The list is freed below, so each address is copied; sockaddr_storage has room for IPv4 and
    // IPv6.
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    address.family = a->ai_family;
    addresses.push_back(address);
  }
  freeaddrinfo(found);

  const double deadline = LinkClock() + kConnectLimit;
  std::string last = "no address";
  for (const Address& address : addresses) {
    bool done = false;
    const int fd = StartConnect(address, &done);
    if (fd < 0) {
      last = std::strerror(errno);
      continue;
    }
    if (!done) {
      pollfd p{fd, POLLOUT, 0};
      // Once the deadline has passed, the remaining addresses are still tried, but poll only looks
      // and does not wait.
      const int ready = poll(&p, 1, Millis(deadline - LinkClock()));
      const int result = ready > 0 ? ConnectResult(fd) : ETIMEDOUT;
      if (result != 0) {
        last = std::strerror(result);
        close(fd);
        continue;
      }
    }
    NoDelay(fd);
    return std::make_unique<TcpLink>(name, std::move(addresses), fd);
  }
  // Reports the failure of the last address tried, not of each one.
  return fail(last);
}

}  // namespace zolt
