// The size an X window really has, asked of the X server: without a window
// manager a window keeps its size while SDL takes it to have another (full
// screen on a bare X server, a kiosk).
#pragma once

#include <SDL.h>

namespace zolt {

// False when the window is no X window or ZOLT was built without X11.
bool RealWindowSize(SDL_Window* window, int* width, int* height);

}  // namespace zolt
