#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/links/fd_link.h"
#include "platform/links/link.h"

namespace zolt {
namespace {

constexpr double kReopenInterval = 1.0;

// The errors a serial device gives once it is gone (an adaptor unplugged, the
// far end of a pty closed).
bool SerialDeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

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

class SerialLink : public FdLink {
 public:
  SerialLink(std::string device, speed_t speed, int fd) : FdLink(std::move(device), fd), speed_(speed) {}

  int BytesWaiting() override {
    if (!IsUp()) TryReopen();
    if (IsUp()) CheckHangup();
    if (IsUp() && Unsent() > 0) Drain();
    int waiting = 0;
    if (IsUp() && ioctl(Fd(), FIONREAD, &waiting) != 0) {
      const int error = errno;
      if (DeviceGone(error)) MarkDown(std::strerror(error));
      waiting = 0;
    }
    return waiting + static_cast<int>(Buffered());
  }

  std::string ReadAll() override {
    if (IsUp()) {
      ReadWaiting();
      if (IsUp()) CheckHangup();
    }
    return TakeBuffered();
  }

 private:
  ssize_t ReadSome(char* data, size_t size) override { return read(Fd(), data, size); }
  ssize_t WriteSome(const char* data, size_t size) override { return write(Fd(), data, size); }
  bool DeviceGone(int error) const override { return SerialDeviceGone(error); }
  // With VMIN and VTIME 0 a read of nothing returns 0 rather than EAGAIN;
  // a hang-up shows in poll.
  void ReadNothing() override {}

  void CheckHangup() {
    pollfd p{Fd(), POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // What arrived before the device went is still the host's to read.
      ReadWaiting();
      MarkDown("the device hung up");
    }
  }

  void TryReopen() {
    if (!AttemptDue(LinkClock(), kReopenInterval)) return;
    const int fd = OpenConfigured(Name(), speed_, nullptr);
    if (fd >= 0) Reopened(fd);
  }

  speed_t speed_;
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
