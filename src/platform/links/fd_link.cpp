#include "platform/links/fd_link.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace zolt {

double LinkClock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FdLink::~FdLink() {
  if (fd_ >= 0) close(fd_);
}

std::string FdLink::ReadAll() {
  if (fd_ >= 0) ReadWaiting();
  return TakeBuffered();
}

std::string FdLink::TakeBuffered() {
  std::string out;
  out.swap(buffered_);
  return out;
}

bool FdLink::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  const bool room = queue_.Add(bytes, LinkClock());
  Drain();
  return room && fd_ >= 0;
}

void FdLink::Drain() {
  if (fd_ < 0) return;
  // The write's own error is kept for the reason: errno may be changed by
  // whatever runs between the failed write and MarkDown.
  int error = 0;
  const bool ok = queue_.Drain(
      [this, &error](const char* data, size_t size) -> long {
        for (;;) {
          const ssize_t n = WriteSome(data, size);
          if (n >= 0) return static_cast<long>(n);
          if (errno == EINTR) continue;
          if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
          error = errno;
          return -1;
        }
      },
      LinkClock());
  if (!ok) MarkDown(std::strerror(error));
}

void FdLink::ReadWaiting() {
  char chunk[4096];
  while (fd_ >= 0 && buffered_.size() < kReadSlice) {
    const ssize_t n = ReadSome(chunk, std::min(sizeof chunk, kReadSlice - buffered_.size()));
    const int error = errno;
    if (n > 0) {
      buffered_.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && error == EINTR) continue;
    if (n == 0) ReadNothing();
    if (n < 0 && DeviceGone(error)) MarkDown(std::strerror(error));
    return;
  }
}

void FdLink::MarkDown(const std::string& reason) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  last_attempt_ = LinkClock();
  reason_ = reason;
  queue_.Clear();
}

bool FdLink::AttemptDue(double now, double interval) {
  if (now - last_attempt_ < interval) return false;
  last_attempt_ = now;
  return true;
}

void FdLink::Reopened(int fd) {
  fd_ = fd;
  ++opens_;
}

}  // namespace zolt
