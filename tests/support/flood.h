// A peer that sends a link bytes as fast as it takes them (random bytes, or
// bytes that never end a line or a KISS frame), watching what the program
// sends back meanwhile; and a program's resident memory and this one's
// processor time.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace zolt {

enum class FloodBytes {
  kRandom,     // any byte, carriage returns and FENDs among them
  kNoLineEnd,  // printable bytes only: no carriage return, no FEND
};

class Flooder {
 public:
  // Sends on `fd` (made non-blocking; the flooder does not own it) from a
  // thread of its own until Stop().
  Flooder(int fd, FloodBytes bytes);
  ~Flooder();
  Flooder(const Flooder&) = delete;
  Flooder& operator=(const Flooder&) = delete;
  void Stop();
  // Seconds on the steady clock at which `text` first came from the far
  // side after Watch(text) was called; negative while it has not.
  void Watch(const std::string& text);
  double Seen() const { return seen_; }
  unsigned long long Sent() const { return sent_; }

 private:
  void Run();

  int fd_;
  FloodBytes bytes_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned long long> sent_{0};
  std::atomic<double> seen_{-1};
  std::mutex mutex_;
  std::string watched_;
  std::string tail_;  // the end of what came back, for a text cut between reads
  std::thread thread_;
};

// The resident memory of a process (0: this one) in kilobytes, 0 when it
// cannot be read.
long ResidentKb(pid_t pid = 0);
// The processor time this process has used, user and system, in seconds.
double CpuSeconds();

}  // namespace zolt
