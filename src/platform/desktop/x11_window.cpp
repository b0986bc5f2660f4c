// Kept apart: the X11 headers' macros (None, Status, Bool) clash with
// names elsewhere.
#include "platform/desktop/x11_window.h"

#ifdef ZOLT_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace zolt {

bool RealWindowSize(SDL_Window* window, int* width, int* height) {
#ifdef ZOLT_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return attributes.width > 0 && attributes.height > 0;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace zolt
