// The desktop's requests to end the program: SIGTERM, SIGHUP (the session
// ends, a logout) and SIGINT. They are taken on a thread of their own, which
// hands each to a callback (the desktop turns it into the window's close),
// so that a wait anywhere in the program notices it at once. A signal the
// program was started with ignored (nohup) stays ignored. A second one ends
// the program at once, for a program held where no wait notices the first.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zolt {

class CloseSignals {
 public:
  // Blocks the signals in the calling thread, so that the threads it starts
  // afterwards block them too and only the waiting thread takes them. Made
  // before any other thread of the program starts.
  explicit CloseSignals(std::function<void(int)> on_signal);
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

 private:
  void Run();

  std::function<void(int)> on_signal_;
  sigset_t set_{};
  sigset_t old_mask_{};
  int wake_signal_ = 0;  // one of the set, to end the waiting thread
  std::atomic<bool> stop_{false};
  bool asked_ = false;  // a request was handed on already
  std::thread thread_;
};

}  // namespace zolt
