// The window tests' displays: an X server of a test's own (Xvfb on the first
// free display). A sanitizer build's leak checker would blame the display's
// own libraries for what they keep until exit, hence kSanitized.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A display for the window tests: the one named in DISPLAY, else an Xvfb
// of this test program's own, started once and kept until it ends (each
// test program is its own process under CTest). False without one, and in
// a sanitizer build.
bool EnsureXServer();
// SDL made ready for a window test: no sound, and its window on the X
// server of EnsureXServer through the x11 driver (not Wayland). False, with
// only the sound set, when there is no X server.
bool PrepareX11Window();

// The close request a window manager sends when the close button is
// clicked (WM_DELETE_WINDOW): to the window of an SDL window of this
// process, or to the top-level window named `title` on `display`. Both are
// false without X11 support in the tests.
unsigned long X11WindowOf(void* sdl_window);
bool SendCloseRequest(unsigned long window);
bool CloseWindowNamed(const std::string& display, const std::string& title);

// What the X server shows in a window (0xRRGGBB, row by row) at the size
// it really has, asked of the server; and a window moved and sized as a
// window manager would (there is none on a test's Xvfb). Empty and false
// without X11 support in the tests.
std::vector<uint32_t> ReadX11Window(unsigned long window, int* width, int* height);
bool MoveResizeX11Window(unsigned long window, int x, int y, int width, int height);

}  // namespace zolt
