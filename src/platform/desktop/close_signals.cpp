#include "platform/desktop/close_signals.h"

#include <unistd.h>

#include <cstdlib>

namespace zolt {

CloseSignals::CloseSignals(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal)) {
  sigemptyset(&set_);
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction action {};
    if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    sigaddset(&set_, number);
    if (wake_signal_ == 0) wake_signal_ = number;
  }
  if (wake_signal_ == 0) return;
  pthread_sigmask(SIG_BLOCK, &set_, &old_mask_);
  thread_ = std::thread([this] { Run(); });
}

CloseSignals::~CloseSignals() {
  if (!thread_.joinable()) return;
  stop_ = true;
  pthread_kill(thread_.native_handle(), wake_signal_);
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void CloseSignals::Run() {
  for (;;) {
    int number = 0;
    if (sigwait(&set_, &number) != 0) continue;
    if (stop_) return;
    // A second request means the first went unanswered (the program held
    // somewhere no wait notices it): it ends at once, as the signal would.
    if (asked_) {
      static const char kTold[] = "zolt: asked again to end: ending at once\n";
      (void)!::write(2, kTold, sizeof kTold - 1);
      // D-134: a second signal not yet answered ends the program at once.
      std::_Exit(128 + number);
    }
    asked_ = true;
    on_signal_(number);
  }
}

}  // namespace zolt
