// Xlib, opened when the window first asks the X server its size (see
// shared_library.h). Apart from the other files for the X11 headers' macros.
#ifdef ZOLT_HAVE_X11
#include <X11/Xlib.h>

#include "platform/links/shared_library.h"

namespace {
zolt::SharedLibrary xlib(ZOLT_X11_SONAME, "the window's size", false);
}  // namespace

ZOLT_FORWARD(xlib, Status, XGetWindowAttributes, (Display * display, Window window, XWindowAttributes* attributes),
             (display, window, attributes), 0)
#endif
