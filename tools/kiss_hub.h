// zolt-tnc --kiss-hub PORT: a KISS-over-TCP hub that stands in for one radio
// channel. Every data frame a client sends, every other client hears; the
// sender does not hear its own. Command frames (TXDELAY, PERSIST ...) are
// meant for a modem and go no further, and malformed frames are dropped.
#pragma once

#include <signal.h>

#include <string>

namespace zolt::tools {

struct KissHubOptions {
  std::string bind = "127.0.0.1";
  int port = 0;
  bool verbose = false;
};

// Serves until *stop is set (by a signal that `wait_mask` lets through while
// waiting). Returns the program's exit status: 0, or 1 when it cannot
// listen.
int RunKissHub(const KissHubOptions& options, const volatile sig_atomic_t* stop, const sigset_t& wait_mask);

}  // namespace zolt::tools
