#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/links/link.h"

namespace zolt {
namespace {

constexpr double kReopenInterval = 1.0;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The errors a serial device gives once it is gone (an adaptor unplugged, the
// far end of a pty closed).
bool DeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// Raw 8N1 at `speed`, modem-control lines ignored, no flow control, and reads
// that never wait.
int OpenConfigured(const std::string& device, speed_t speed, std::string* error) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = device + ": " + std::strerror(errno);
    return -1;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    if (error) *error = device + ": not a serial device (" + std::strerror(errno) + ")";
    close(fd);
    return -1;
  }
  cfmakeraw(&t);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    if (error) *error = device + ": cannot be set up (" + std::strerror(errno) + ")";
    close(fd);
    return -1;
  }
  return fd;
}

class SerialLink : public Link {
 public:
  SerialLink(std::string device, speed_t speed, int fd) : device_(std::move(device)), speed_(speed), fd_(fd) {}
  ~SerialLink() override {
    if (fd_ >= 0) close(fd_);
  }

  int BytesWaiting() override {
    if (fd_ < 0) TryReopen();
    if (fd_ >= 0) CheckHangup();
    if (fd_ >= 0 && queue_.Bytes() > 0) Drain();
    int waiting = 0;
    if (fd_ >= 0 && ioctl(fd_, FIONREAD, &waiting) != 0) {
      if (DeviceGone(errno)) MarkDown(std::strerror(errno));
      waiting = 0;
    }
    return waiting + static_cast<int>(buffered_.size());
  }

  std::string ReadAll() override {
    if (fd_ >= 0) {
      ReadWaiting();
      if (fd_ >= 0) CheckHangup();
    }
    std::string out;
    out.swap(buffered_);
    return out;
  }

  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    const bool room = queue_.Add(bytes, Now());
    Drain();
    return room && fd_ >= 0;
  }

  void Drain() override {
    if (fd_ < 0) return;
    const bool ok = queue_.Drain(
        [this](const char* data, size_t size) -> long {
          for (;;) {
            const ssize_t n = write(fd_, data, size);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return -1;
          }
        },
        Now());
    if (!ok) MarkDown(std::strerror(errno));
  }

  unsigned Opens() const override { return opens_; }
  std::string DownReason() const override { return fd_ < 0 ? reason_ : std::string(); }
  size_t Unsent() const override { return queue_.Bytes(); }
  size_t DroppedTexts() const override { return queue_.Dropped(); }
  bool IsUp() const override { return fd_ >= 0; }
  const std::string& Name() const override { return device_; }
  int PollFd() const override { return fd_; }

 private:
  void ReadWaiting() {
    char chunk[4096];
    while (fd_ >= 0 && buffered_.size() < kReadSlice) {
      const ssize_t n = read(fd_, chunk, std::min(sizeof chunk, kReadSlice - buffered_.size()));
      if (n > 0) {
        buffered_.append(chunk, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && DeviceGone(errno)) MarkDown(std::strerror(errno));
      // With VMIN and VTIME 0 a read of nothing returns 0 rather than EAGAIN;
      // a hang-up shows in poll.
      return;
    }
  }

  void CheckHangup() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // What arrived before the device went is still the host's to read.
      ReadWaiting();
      MarkDown("the device hung up");
    }
  }

  void MarkDown(const std::string& reason) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    last_attempt_ = Now();
    reason_ = reason;
    queue_.Clear();
  }

  void TryReopen() {
    const double now = Now();
    if (now - last_attempt_ < kReopenInterval) return;
    last_attempt_ = now;
    fd_ = OpenConfigured(device_, speed_, nullptr);
    if (fd_ >= 0) ++opens_;
  }

  std::string device_;
  speed_t speed_;
  int fd_;
  double last_attempt_ = 0;
  std::string buffered_;
  unsigned opens_ = 1;
  std::string reason_;
  SendQueue queue_;
};

}  // namespace

std::unique_ptr<Link> OpenSerialLink(const std::string& device, int baud, std::string* error) {
  const speed_t speed = BaudConstant(baud);
  if (speed == 0) {
    if (error) *error = device + ": baud rate " + std::to_string(baud) + " is not supported";
    return nullptr;
  }
  const int fd = OpenConfigured(device, speed, error);
  if (fd < 0) return nullptr;
  return std::make_unique<SerialLink>(device, speed, fd);
}

}  // namespace zolt
