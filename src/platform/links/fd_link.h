// A link over one file descriptor: the serial device and the TCP socket.
// Both read ahead into a buffer of at most Link::kReadSlice bytes, send
// through a SendQueue, and go down the same way (the descriptor closed, the
// queue emptied, the reason kept); a kind of link adds only how it reads and
// writes its descriptor, which errors mean the device is gone, what a read of
// nothing means, and how it opens the device again.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/links/link.h"

namespace zolt {

// Monotonic seconds: the clock of the reopen attempts and the send queue.
double LinkClock();

class FdLink : public Link {
 public:
  ~FdLink() override;

  std::string ReadAll() override;
  bool Write(std::string_view bytes) override;
  void Drain() override;
  unsigned Opens() const override { return opens_; }
  std::string DownReason() const override { return fd_ < 0 ? reason_ : std::string(); }
  size_t Unsent() const override { return queue_.Bytes(); }
  size_t DroppedTexts() const override { return queue_.Dropped(); }
  bool IsUp() const override { return fd_ >= 0; }
  const std::string& Name() const override { return name_; }
  int PollFd() const override { return fd_; }

 protected:
  FdLink(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

  int Fd() const { return fd_; }
  size_t Buffered() const { return buffered_.size(); }
  // The bytes read ahead, taken out of the buffer.
  std::string TakeBuffered();
  // Reads what the descriptor holds until the buffer has kReadSlice bytes;
  // an error that means the device is gone marks the link down.
  void ReadWaiting();
  // The descriptor closed and what was queued dropped; `reason` is what
  // DownReason says until the device is back.
  void MarkDown(const std::string& reason);
  // Whether a new attempt to open the device may start at `now`: at most
  // one every `interval` seconds, counted from the last attempt or from
  // when the link went down. A true answer counts as the attempt.
  bool AttemptDue(double now, double interval);
  // The device is open again on `fd`.
  void Reopened(int fd);

 private:
  // One read or write on the descriptor, with the result and errno of
  // read(2) and write(2); never waiting.
  virtual ssize_t ReadSome(char* data, size_t size) = 0;
  virtual ssize_t WriteSome(const char* data, size_t size) = 0;
  // Whether a failed read's errno means the device has gone.
  virtual bool DeviceGone(int error) const = 0;
  // A read that gave 0 bytes.
  virtual void ReadNothing() = 0;

  std::string name_;
  int fd_;
  double last_attempt_ = 0;
  std::string buffered_;
  unsigned opens_ = 1;
  std::string reason_;
  SendQueue queue_;
};

}  // namespace zolt
