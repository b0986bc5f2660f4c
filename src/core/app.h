// The running program: the one State and the platform it runs on. Every
// operation is a free function taking App& and keeps the name it has in the
// system (HandleReceived, FindLatest, ShowControls ...).
#pragma once

#include <string>
#include <vector>

#include "core/state.h"
#include "platform/platform.h"

namespace zolt {

struct App {
  explicit App(Platform& platform) : pf(platform), scr(platform.screen()) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  State st;
  Platform& pf;
  Screen& scr;

  // The key-table entries the last dispatched key reached, in order, so that
  // tests can see which commands a key set off.
  std::vector<std::string> reached;
  // The whole second at which the once-a-second tasks last ran.
  double last_second = -1;
  // Set by HandleReceived when it stopped with bytes still arriving, so
  // that the next pass reads a waiting key first.
  bool received_cut_short = false;
  // Bytes from the navigation receiver not yet taken as a line.
  std::string nav_buffer;
};

}  // namespace zolt
