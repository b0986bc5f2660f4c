// Kept apart from the tests: the X11 headers' macros clash with GoogleTest's
// names.
#include <cstdint>
#include <vector>

#include "support/xvfb.h"

#ifdef ZOLT_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace zolt {

#ifdef ZOLT_TEST_X11

std::vector<uint32_t> ReadX11Window(unsigned long window, int* width, int* height) {
  *width = *height = 0;
  std::vector<uint32_t> pixels;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return pixels;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes)) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      *width = attributes.width;
      *height = attributes.height;
      pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
      for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x)
          pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] =
              static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return pixels;
}

bool MoveResizeX11Window(unsigned long window, int x, int y, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

#else

std::vector<uint32_t> ReadX11Window(unsigned long, int* width, int* height) {
  *width = *height = 0;
  return {};
}
bool MoveResizeX11Window(unsigned long, int, int, int, int) { return false; }

#endif

}  // namespace zolt
