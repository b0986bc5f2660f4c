// The window tests' displays: an X server of a test's own (Xvfb on the first
// free display). A sanitizer build's leak checker would blame the display's
// own libraries for what they keep until exit, hence kSanitized.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/sanitized.h"

namespace zolt {

class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1280x1024x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", or "" when Xvfb could not be started.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The close request a window manager sends when the close button is
// clicked (WM_DELETE_WINDOW): to the window of an SDL window of this
// process, or to the top-level window named `title` on `display`. Both are
// false without X11 support in the tests.
unsigned long X11WindowOf(void* sdl_window);
bool SendCloseRequest(unsigned long window);
bool CloseWindowNamed(const std::string& display, const std::string& title);

}  // namespace zolt
