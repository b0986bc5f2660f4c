// The desktop platform: an SDL2 window for the screen and keyboard, SDL audio
// for the speaker, the serial and TCP links, the real clock and the user's
// folders.
//
// The window shows the page at the 4:3 shape of the original monitor,
// letterboxed in whatever size the window has, and is repainted whenever the
// program waits. Closing it ends the program (ProgramExit{0} from the next
// wait or key read, with CloseRequested() set); SIGTERM and SIGHUP close it
// too.
#pragma once

#include <SDL.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/close_signals.h"
#include "platform/font.h"
#include "platform/keymap.h"
#include "platform/platform_base.h"

namespace zolt {

struct DesktopOptions {
  PortDevices devices;
  // Modes the window refuses, so that the CGA fall-backs can be seen on a
  // real window.
  bool refuse_ega = false;
  bool refuse_cga16 = false;
  bool sound = true;
  // The configuration folder ("" for the user's own); the demo keeps its
  // configuration apart from the operator's.
  std::string config_dir;
};

class DesktopPlatform : public PlatformBase {
 public:
  // Starts SDL and opens the window; nullptr, with the reason in *error,
  // when either cannot be done (no display, no video driver).
  static std::unique_ptr<DesktopPlatform> Create(const DesktopOptions& options, std::string* error);
  ~DesktopPlatform() override;

  // A missing display font cannot be shown around: it is reported on stderr
  // and ends the program (ProgramExit{1}).
  bool EnterMode(VideoMode mode) override;
  std::string ReadKey() override;
  bool KeyWaiting() override;
  double Clock() override;
  std::string DateText() override;
  std::string TimeText() override;
  double Monotonic() override;
  void Wait(double seconds, unsigned wake = kWakeOnAny) override;
  void Tone(double frequency, double ticks) override;
  void Bell() override;
  bool CloseRequested() const override { return closed_; }

  // Shows the page if it changed or the window needs it (waits do this).
  void Present();
  SDL_Window* window() const { return window_; }

 private:
  class PortWatcher;

  DesktopPlatform(const DesktopOptions& options, Files files, unsigned seed);
  bool Open(std::string* error);
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void ThrowIfClosed() const;

  DesktopOptions options_;
  std::chrono::steady_clock::time_point start_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_height_ = 0;
  std::vector<uint32_t> rgb_;
  bool exposed_ = true;
  bool closed_ = false;
  KeyMapper keymap_;
  std::deque<std::string> keys_;
  std::optional<Font> fonts_[2];  // the EGA (14) and CGA (8) fonts, once loaded
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<PortWatcher> watcher_;
  bool sdl_started_ = false;
  std::unique_ptr<CloseSignals> signals_;
};

}  // namespace zolt
