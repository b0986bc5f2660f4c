#include "support/sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "platform/links/link.h"

namespace zolt {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Pause(int ms) { poll(nullptr, 0, ms); }

int Listen(int family, int port) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage storage{};
  socklen_t length;
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    a->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof *a;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int Listen(int port) { return Listen(AF_INET, port); }

int PortOf(int fd) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
  if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

int AcceptWithin(int listener, int ms) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string ReadFd(int fd, size_t count) {
  std::string got;
  const double end = Seconds() + 2;
  while (got.size() < count && Seconds() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    // An error (a pty whose other side is being opened again) is waited out.
    if (n > 0) got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

bool ReadUntil(int fd, const std::string& text, double seconds) {
  std::string got;
  const double end = Seconds() + seconds;
  while (Seconds() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[1024];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    got.append(chunk, static_cast<size_t>(n));
    if (got.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ReadUntil(Link& link, const std::string& wanted, double seconds) {
  std::string got;
  const double end = Seconds() + seconds;
  while (got.find(wanted) == std::string::npos && Seconds() < end) {
    got += link.ReadAll();
    if (got.find(wanted) != std::string::npos) break;
    // A link with no descriptor (down, or the simulator) is asked again soon.
    pollfd p{link.PollFd(), POLLIN, 0};
    if (link.PollFd() < 0 || poll(&p, 1, 50) <= 0) Pause(10);
  }
  return got;
}

}  // namespace zolt
