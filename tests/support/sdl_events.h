// SDL events as the window receives them, for the tests of the key mapper
// and of the window itself.
#pragma once

#include <SDL.h>

#include <cstring>

namespace zolt {

inline SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event KeyUp(SDL_Keycode sym) {
  SDL_Event e = KeyDown(sym);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

// A key pressed and let go in `window`, queued as SDL queues the keyboard's.
inline void PushKeyPress(SDL_Window* window, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                         SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event down = KeyDown(sym, mod);
  down.key.keysym.scancode = scancode;
  down.key.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&down);
  SDL_Event up = KeyUp(sym);
  up.key.keysym = down.key.keysym;
  up.key.windowID = down.key.windowID;
  SDL_PushEvent(&up);
}

inline SDL_Event TextInput(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

}  // namespace zolt
