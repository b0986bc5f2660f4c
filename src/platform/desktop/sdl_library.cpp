// SDL2, opened when the window first starts (see shared_library.h). Only the
// functions zolt calls are here; a new one is added beside them.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/links/shared_library.h"

namespace {
// One object stands behind SDL_GetError and the forwards below, so all of them look in the same
// library. The unnamed namespace keeps it to this file; the rest of the program calls the SDL
// functions by their usual names, as if SDL were linked in.
zolt::SharedLibrary sdl(ZOLT_SDL2_SONAME, "the window", false);
}  // namespace

// Without the library the window cannot start, and SDL_Init's failure says why.
extern "C" const char* SDL_GetError(void) {
  using Function = const char* (*)(void);
  // The static makes the lookup happen once, at the first call, and C++ guards that first call
  // against two threads making it together. A null result is kept just like a found one, so a
  // lookup that failed is not tried again.
  static const auto function = reinterpret_cast<Function>(sdl.Symbol("SDL_GetError"));
  // With the function missing, the caller gets the loader's own error text, so code that reports
  // SDL_GetError after a failed start needs no separate case for a library that is not there.
  return function ? function() : sdl.Error().c_str();
}
// Each entry repeats the declaration in SDL.h, then names the arguments passed on; the two must
// agree in order and type. The last value is what SDL itself gives for failure or for nothing to
// report: -1 from SDL_Init, 0 from SDL_PollEvent for no event, 0 from SDL_OpenAudioDevice for no
// device. Callers then need only their usual SDL checks. Void functions have no such value.
// SDL_UpperBlit is listed because SDL_BlitSurface is a macro for it.
ZOLT_FORWARD(sdl, int, SDL_Init, (Uint32 flags), (flags), -1)
ZOLT_FORWARD(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
ZOLT_FORWARD_VOID(sdl, SDL_QuitSubSystem, (Uint32 flags), (flags))
ZOLT_FORWARD_VOID(sdl, SDL_Quit, (void), ())
ZOLT_FORWARD(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
ZOLT_FORWARD(sdl, const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
ZOLT_FORWARD(sdl, int, SDL_GetDisplayUsableBounds, (int index, SDL_Rect* rect), (index, rect), -1)
ZOLT_FORWARD(sdl, int, SDL_GetCurrentDisplayMode, (int index, SDL_DisplayMode* mode), (index, mode), -1)

ZOLT_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
             (title, x, y, w, h, flags), nullptr)
ZOLT_FORWARD_VOID(sdl, SDL_DestroyWindow, (SDL_Window * window), (window))
ZOLT_FORWARD_VOID(sdl, SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))
ZOLT_FORWARD(sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
ZOLT_FORWARD(sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
ZOLT_FORWARD(sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
ZOLT_FORWARD(sdl, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info),
             SDL_FALSE)
ZOLT_FORWARD(sdl, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
ZOLT_FORWARD(sdl, int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int count),
             (window, rects, count), -1)

ZOLT_FORWARD(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
             (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format),
             nullptr)
ZOLT_FORWARD_VOID(sdl, SDL_FreeSurface, (SDL_Surface * surface), (surface))
ZOLT_FORWARD(sdl, int, SDL_UpperBlit, (SDL_Surface * src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to),
             (src, from, dst, to), -1)
ZOLT_FORWARD(sdl, Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),
             (format, r, g, b), 0)
ZOLT_FORWARD_VOID(sdl, SDL_GetRGB, (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b),
                  (pixel, format, r, g, b))

ZOLT_FORWARD(sdl, int, SDL_PollEvent, (SDL_Event * event), (event), 0)
ZOLT_FORWARD(sdl, int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
ZOLT_FORWARD(sdl, int, SDL_PushEvent, (SDL_Event * event), (event), -1)
ZOLT_FORWARD(sdl, Uint32, SDL_RegisterEvents, (int count), (count), static_cast<Uint32>(-1))
ZOLT_FORWARD(sdl, Uint8, SDL_EventState, (Uint32 type, int state), (type, state), 0)
ZOLT_FORWARD_VOID(sdl, SDL_StartTextInput, (void), ())

ZOLT_FORWARD(sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
             (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int changes),
             (device, capture, desired, obtained, changes), 0)
ZOLT_FORWARD_VOID(sdl, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
ZOLT_FORWARD_VOID(sdl, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
ZOLT_FORWARD_VOID(sdl, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
ZOLT_FORWARD_VOID(sdl, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))
