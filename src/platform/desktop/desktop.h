// The desktop platform: an SDL2 window for the screen and keyboard, SDL audio
// for the speaker, the serial and TCP links, the real clock and the user's
// folders.
//
// The window shows the page at the 4:3 shape of the original monitor, as
// large as the window allows (full screen: at the largest whole multiple),
// with black bars on the other sides and its pixels kept sharp (nearest
// neighbour, never blurred). It is brought up to date when the program
// waits, at most once a refresh of the display, and only the rows that
// changed are drawn again. F11 or Alt-Enter switch full screen on and
// off; Print Screen writes the screen as the window shows it, as a PNG in
// the pictures folder. Closing it ends the program (ProgramExit{0} from the
// next wait or key read, with CloseRequested() set); SIGTERM and SIGHUP
// close it too.
#pragma once

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/audio.h"
#include "platform/desktop/close_signals.h"
#include "platform/desktop/keymap.h"
#include "platform/desktop/window_frame.h"
#include "platform/font.h"
#include "platform/platform_base.h"
#include "platform/save_writer.h"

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
  // Where files the demo shares with the operator's configuration (the
  // automatic display's steps) are looked for after config_dir ("" for none).
  std::string shared_config_dir;
  // The folder ZOLT was started from ("" for the current one), where
  // screenshots go when the desktop has no pictures folder.
  std::string started_in;
};

// The first window size: the largest whole multiple of 640 x 480 that fits
// a desktop work area of this size (in the desktop's own units, so that a
// scaled high-DPI desktop gets the same physical size), at least 1.
int FirstWindowScale(int usable_width, int usable_height);

// The screenshot's file name for a local date and time ("zolt-20261223-
// 180501.png"), with "-2", "-3"... before the extension for the second and
// later shots in the same second.
std::string ScreenshotName(const std::tm& when, int repeat);

// Where screenshots go: the desktop's pictures folder ($XDG_PICTURES_DIR,
// or as $XDG_CONFIG_HOME/user-dirs.dirs names it, if it exists and is not
// the home folder itself), else ~/Pictures if it exists, else `started_in`.
std::string ScreenshotFolder(const std::string& started_in);

// The notice of a screenshot written to `path`, on row 2: "Saved " and the
// whole path, at column 60 where it fits there, else ending at column 80,
// else from column 1 on (over the rows below as far as it needs).
struct ScreenshotNotice {
  int col = 60;
  std::string text;
};
ScreenshotNotice ScreenshotNoticeFor(const std::string& path);

// The size of a screenshot: the page as the window shows it, at the 4:3
// shape with every pixel of the page two wide.
constexpr int kScreenshotWidth = 1280;
constexpr int kScreenshotHeight = 960;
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
  void SaveInBackground(const std::string& name, std::string content, SaveDone done) override;
  void SaveMadeInBackground(const std::string& name, std::function<std::string()> make, SaveDone done) override;
  void FinishSaves(bool all) override;

  // Shows the page if it changed or the window needs it (waits do this),
  // unless the last picture is less than a refresh old; `now` shows it
  // whatever its age.
  void Present(bool now = false);
  // Pictures sent to the display so far, and the page's pixel rows the
  // last one converted.
  long Presents() const { return presents_; }
  // The least time between two pictures: a refresh of the display.
  double FramePeriod() const { return frame_period_; }
  int RowsLastDrawn() const { return frame_.RowsConverted(); }
  // Called after each picture sent to the display, with the page as it
  // showed (for watching what the operator saw, and when).
  void SetPresentObserver(std::function<void()> observer) { present_observer_ = std::move(observer); }

  // The window's own controls, as their keys give them.
  void ToggleFullScreen();
  bool FullScreen() const;
  // Writes the page as the window shows it (kScreenshotWidth x
  // kScreenshotHeight) into ScreenshotFolder and says so on row 2; the
  // file's path, "" when it could not be written.
  std::string SaveScreenshot();
  // The window's drawing as it now stands, read back from the renderer
  // (0xRRGGBB, row by row), with its size in pixels.
  std::vector<uint32_t> ReadWindowPixels(int* width, int* height);
  SDL_Window* Window() const { return window_; }

 protected:
  std::unique_ptr<SaveWriter> MakeSaver() override;

 private:
  class PortWatcher;

  DesktopPlatform(const DesktopOptions& options, Files files, unsigned seed);
  bool Open(std::string* error);
  void PumpEvents();
  void HandleEvent(const SDL_Event& event);
  void ThrowIfClosed() const;
  bool HandleWindowKey(const SDL_Event& event);
  bool TakeSurface();
  CursorMark Cursor() const;
  bool PresentDue() const;
  void PresentIfStarved();
  bool BlinkOn() const;
  double NextBlink() const;

  DesktopOptions options_;
  std::chrono::steady_clock::time_point start_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, SDL's to free
  SDL_Surface* staging_ = nullptr;  // 32-bit pixels for a display of another depth
  bool surface_stale_ = true;
  WindowFrame frame_;
  double frame_period_ = 0;  // a refresh of the display
  double next_present_ = 0;
  long presents_ = 0;
  std::function<void()> present_observer_;
  bool exposed_ = true;
  bool blink_shown_ = false;  // whether the last frame showed the cursor
  bool closed_ = false;
  KeyMapper keymap_;
  std::deque<std::string> keys_;
  std::optional<Font> fonts_[2];  // the EGA (14) and CGA (8) fonts, once loaded
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<PortWatcher> watcher_;
  bool sdl_started_ = false;
  std::unique_ptr<CloseSignals> signals_;
  // Made at the first background save; ended (its saves all made) before
  // the display goes.
  std::map<uint64_t, SaveDone> save_done_;
  bool finishing_saves_ = false;
};

}  // namespace zolt
