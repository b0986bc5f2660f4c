// A system library opened the first time one of its functions is called
// rather than when zolt starts. The window's library (SDL2, with the X11,
// Wayland, sound and graphics libraries it pulls in, some fifty in all) and
// gpsd's client library take every run milliseconds to load and relocate;
// the scenario runner, `--help` and a station without gpsd use none of them.
//
// Each library has a file of forwarding functions with the names and the
// types of its header (sdl_library.cpp, gpsd_library.cpp): the header's
// declaration and the forwarder must agree, so the compiler checks every
// signature, and the callers call the library's functions as they are named.
#pragma once

#include <mutex>
#include <string>

namespace zolt {

class SharedLibrary {
 public:
  // `soname` is the name the dynamic loader knows it by ("libgps.so.28");
  // `use` says what zolt needs it for, in the message when it is missing,
  // which is said on standard error when `say_missing` (a library whose
  // callers report no error of their own).
  SharedLibrary(const char* soname, const char* use, bool say_missing)
      : soname_(soname), use_(use), say_missing_(say_missing) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The function `name` of the library, or nullptr when the library cannot
  // be opened or does not have it.
  void* Symbol(const char* name);
  // Why the library could not be opened ("the window needs libSDL2-2.0.so.0:
  // ..."); empty when it was.
  const std::string& Error();

 private:
  void Open();
  const char* soname_;
  const char* use_;
  bool say_missing_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace zolt

// A forwarder: the function `name` with the parameters `params`, calling
// the library's own with `args`, or returning `fallback` when it is missing.
#define ZOLT_FORWARD(library, result, name, params, args, fallback)                    \
  extern "C" result name params {                                                      \
    using Function = result(*) params;                                                 \
    static const auto function = reinterpret_cast<Function>((library).Symbol(#name)); \
    if (!function) return fallback;                                                    \
    return function args;                                                              \
  }
#define ZOLT_FORWARD_VOID(library, name, params, args)                                 \
  extern "C" void name params {                                                        \
    using Function = void(*) params;                                                   \
    static const auto function = reinterpret_cast<Function>((library).Symbol(#name)); \
    if (function) function args;                                                       \
  }
