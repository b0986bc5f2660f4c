#include "platform/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/keys.h"
#include "platform/png.h"
#include "text/number.h"

namespace zolt {
namespace {

// The original monitor's shape: the page is stretched to 4:3 whatever its
// pixel count.
constexpr int kShownWidth = 640;
constexpr int kShownHeight = 480;
// A link that woke the wait but had nothing to read is not watched again at
// once, so that a descriptor stuck readable cannot spin the wait.
constexpr double kStuckLinkPause = 0.05;
// The text cursor blinks as a text screen's did: shown, then hidden, each
// for this long.
constexpr double kBlinkHalfPeriod = 0.25;

Uint32 WakeEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

unsigned TimeSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<unsigned>(now ^ (now >> 32));
}

struct LocalNow {
  std::tm tm{};
  long nanoseconds = 0;
};

LocalNow ReadLocalNow() {
  LocalNow now;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  localtime_r(&ts.tv_sec, &now.tm);
  now.nanoseconds = ts.tv_nsec;
  return now;
}

}  // namespace

// Watches the link descriptors that a wait names, on its own thread, and
// wakes the event wait with a user event when one becomes readable. It then
// stops watching until the next wait arms it again, so that bytes the
// program has not read yet do not wake it over and over.
class DesktopPlatform::PortWatcher {
 public:
  PortWatcher() {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
      pipe_[0] = pipe_[1] = -1;
      return;
    }
    thread_ = std::thread([this] { Run(); });
  }

  ~PortWatcher() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    Poke();
    if (thread_.joinable()) thread_.join();
    if (pipe_[0] >= 0) close(pipe_[0]);
    if (pipe_[1] >= 0) close(pipe_[1]);
  }

  bool Working() const { return thread_.joinable(); }

  // `fds` are watched for bytes to read, `out_fds` for room to write.
  void Watch(const std::vector<int>& fds, const std::vector<int>& out_fds = {}) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const bool any = !fds.empty() || !out_fds.empty();
      if (armed_ == any && fds == fds_ && out_fds == out_fds_) return;
      fds_ = fds;
      out_fds_ = out_fds;
      armed_ = any;
    }
    Poke();
  }

 private:
  void Poke() {
    if (pipe_[1] < 0) return;
    const char byte = 1;
    while (write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }

  void Run() {
    std::vector<pollfd> polls;
    for (;;) {
      polls.assign(1, pollfd{pipe_[0], POLLIN, 0});
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (quit_) return;
        if (armed_) {
          for (const int fd : fds_) polls.push_back(pollfd{fd, POLLIN, 0});
          for (const int fd : out_fds_) polls.push_back(pollfd{fd, POLLOUT, 0});
        }
      }
      if (poll(polls.data(), polls.size(), -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (polls[0].revents) {
        char drain[64];
        while (read(pipe_[0], drain, sizeof drain) > 0) {
        }
      }
      bool ready = false;
      for (size_t i = 1; i < polls.size(); ++i) ready = ready || polls[i].revents != 0;
      if (!ready) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
      }
      SDL_Event event{};
      event.type = WakeEventType();
      SDL_PushEvent(&event);
    }
  }

  int pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<int> fds_;
  std::vector<int> out_fds_;
  bool armed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

DesktopPlatform::DesktopPlatform(const DesktopOptions& options, Files files, unsigned seed)
    : PlatformBase(options.devices, std::move(files), seed),
      options_(options),
      start_(std::chrono::steady_clock::now()) {}

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const DesktopOptions& options, std::string* error) {
  Files files(".", options.config_dir.empty() ? Files::UserConfigDir() : options.config_dir, Files::DataDirs());
  files.ShareConfigWith(options.shared_config_dir);
  std::unique_ptr<DesktopPlatform> platform(new DesktopPlatform(options, std::move(files), TimeSeed()));
  std::string why;
  if (!platform->Open(&why)) {
    if (error) *error = why;
    return nullptr;
  }
  return platform;
}

bool DesktopPlatform::Open(std::string* error) {
  // Without a graphics card, Mesa's software rasteriser starts a thread per
  // core and wakes them all for every frame; one small frame a second is
  // drawn faster in the calling thread, and an idle ZOLT then stays well
  // under 1% of a core. Graphics card drivers ignore the setting.
  setenv("LP_NUM_THREADS", "0", 0);
  // SIGTERM and SIGHUP close the window as its close button does; taken
  // before SDL and the other threads start, so that none of them gets them.
  signals_ = std::make_unique<CloseSignals>([](int) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start the display (SDL): ") + SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  if (WakeEventType() == static_cast<Uint32>(-1)) {
    *error = "cannot start the display: SDL has no user events left";
    return false;
  }

  // The largest whole multiple of 640 x 480 that fits the work area. Sizes
  // are in the desktop's units: on a scaled high-DPI desktop the window has
  // the same physical size as elsewhere, and draws at the display's pixels.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = FirstWindowScale(usable.w, usable.h);
  window_ = SDL_CreateWindow("ZOLT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShownWidth * scale,
                             kShownHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = std::string("cannot open the ZOLT window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kShownWidth / 2, kShownHeight / 2);
  // Nearest neighbour: every pixel of the page stays one solid colour.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // No flags: the best renderer there is, or the one SDL_RENDER_DRIVER names.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot draw in the ZOLT window: ") + SDL_GetError();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, kShownWidth, kShownHeight);
  SDL_StartTextInput();
  // Only clicks matter (they move the map cursor); moving the mouse over
  // the window need not wake every wait.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);

  watcher_ = std::make_unique<PortWatcher>();
  if (!watcher_->Working()) {
    *error = std::string("cannot start the link watcher: ") + std::strerror(errno);
    return false;
  }
  if (options_.sound) speaker_ = std::make_unique<Speaker>();
  Present();
  return true;
}

DesktopPlatform::~DesktopPlatform() {
  EndSaver();  // every save asked for is made first
  signals_.reset();
  watcher_.reset();
  speaker_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

bool DesktopPlatform::EnterMode(VideoMode mode) {
  if (mode == VideoMode::Ega && options_.refuse_ega) return false;
  if (mode == VideoMode::Cga16 && options_.refuse_cga16) return false;
  const bool ega = mode == VideoMode::Ega;
  std::optional<Font>& font = fonts_[ega ? 0 : 1];
  if (!font) {
    std::string why;
    font = Font::LoadConsoleFont(ega ? 14 : 8, &why);
    if (!font) {
      std::cerr << "zolt: cannot load the display font: " << why << "\n";
      throw ProgramExit{1};
    }
  }
  screen_.SetMode(mode, &*font);
  Present();
  return true;
}

void DesktopPlatform::Present() {
  if (!renderer_ || (!screen_.dirty && !exposed_ && BlinkOn() == blink_shown_)) return;
  if (!texture_ || texture_height_ != screen_.Height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, screen_.Width(),
                                 screen_.Height());
    texture_height_ = texture_ ? screen_.Height() : 0;
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  DrawFrame();
  SDL_RenderPresent(renderer_);
  screen_.dirty = false;
  exposed_ = false;
}

void DesktopPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      exposed_ = true;
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      exposed_ = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
      // The renderer gives the place in its logical 640 x 480 picture; the
      // page fills it, stretched to the 4:3 shape. A click or a double
      // click of the left button joins the keys as a pointer key text.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 1 && event.button.x >= 0 &&
          event.button.x < kShownWidth && event.button.y >= 0 && event.button.y < kShownHeight) {
        PagePointer pointer;
        pointer.double_click = event.button.clicks >= 2;
        pointer.x = event.button.x * screen_.Width() / kShownWidth;
        pointer.y = event.button.y * screen_.Height() / kShownHeight;
        keys_.push_back(PointerKey(pointer));
      }
      return;
    default:
      if (HandleWindowKey(event)) return;
      for (std::string& key : keymap_.Translate(event)) keys_.push_back(std::move(key));
      return;
  }
}

void DesktopPlatform::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void DesktopPlatform::ThrowIfClosed() const {
  if (closed_) throw ProgramExit{0};
}

std::string DesktopPlatform::ReadKey() {
  PumpEvents();
  ThrowIfClosed();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool DesktopPlatform::KeyWaiting() {
  PumpEvents();
  ThrowIfClosed();
  return !keys_.empty();
}

double DesktopPlatform::Clock() {
  const LocalNow now = ReadLocalNow();
  return now.tm.tm_hour * 3600.0 + now.tm.tm_min * 60.0 + now.tm.tm_sec + (now.nanoseconds / 10000000) / 100.0;
}

std::string DesktopPlatform::DateText() {
  const LocalNow now = ReadLocalNow();
  const int year = now.tm.tm_year + 1900;
  return TwoDigits(now.tm.tm_mon + 1) + "-" + TwoDigits(now.tm.tm_mday) + "-" + TwoDigits(year / 100) +
         TwoDigits(year % 100);
}

std::string DesktopPlatform::TimeText() {
  const LocalNow now = ReadLocalNow();
  return TwoDigits(now.tm.tm_hour) + ":" + TwoDigits(now.tm.tm_min) + ":" + TwoDigits(now.tm.tm_sec);
}

double DesktopPlatform::Monotonic() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::unique_ptr<SaveWriter> DesktopPlatform::MakeSaver() {
  // Each save made wakes the loop, which shows its result.
  return std::make_unique<SaveWriter>(files_, [] {
    SDL_Event event{};
    event.type = WakeEventType();
    SDL_PushEvent(&event);
  });
}

void DesktopPlatform::SaveInBackground(const std::string& name, std::string content, SaveDone done) {
  const uint64_t id = Saver().Save(name, std::move(content));
  if (done) save_done_.emplace(id, std::move(done));
}

void DesktopPlatform::FinishSaves(bool all) {
  // A result's `done` may ask for another save (a retry): with `all`, the
  // results are taken until nothing is left to wait for.
  if (!HasSaver() || finishing_saves_) return;
  finishing_saves_ = true;
  do {
    if (all) Saver().WaitAll();
    for (const SaveWriter::Result& result : Saver().TakeResults()) {
      const auto done = save_done_.find(result.id);
      if (done == save_done_.end()) continue;
      SaveDone call = std::move(done->second);
      save_done_.erase(done);
      try {
        call(result.error, true);
      } catch (...) {
        finishing_saves_ = false;
        throw;
      }
    }
  } while (all && Saver().Outstanding() > 0);
  finishing_saves_ = false;
}

void DesktopPlatform::Wait(double seconds, unsigned wake) {
  ThrowIfClosed();
  const double deadline = Monotonic() + (seconds > 0 ? std::fmin(seconds, 1e9) : 0);
  const bool links = (wake & (kWakeOnLink | kWakeOnNav)) != 0;
  double watch_again_at = 0;
  for (;;) {
    PumpEvents();
    ThrowIfClosed();
    Present();
    if ((wake & kWakeOnKey) && !keys_.empty()) return;
    if (PortsWaiting(wake)) return;
    if ((wake & kWakeOnSave) && HasSaver() && Saver().ResultsReady()) return;
    const double now = Monotonic();
    double left = deadline - now;
    if (left <= 0) return;
    if (text_cursor_) left = std::fmin(left, std::fmax(NextBlink() - now, 0.001));

    // Text queued for a link that could not take it at once goes on as the
    // device makes room, whatever the wait is for.
    std::vector<int> out_fds;
    for (int number : {1, 2}) {
      Link* port = ports_[static_cast<size_t>(number)].get();
      if (!port || port->Unsent() == 0) continue;
      port->Drain();
      if (port->Unsent() > 0 && port->PollFd() >= 0) out_fds.push_back(port->PollFd());
    }

    std::vector<int> fds;
    if (links) {
      // A port that is down reopens when it is asked for its bytes.
      if (AnyPortDown()) left = std::fmin(left, 1.0);
      const double event = NextPortEvent();
      if (std::isfinite(event)) left = std::fmin(left, std::fmax(event - now, 0.01));
      if (now >= watch_again_at) {
        if ((wake & kWakeOnLink) && ports_[1] && ports_[1]->PollFd() >= 0) fds.push_back(ports_[1]->PollFd());
        if ((wake & kWakeOnNav) && ports_[2] && ports_[2]->PollFd() >= 0) fds.push_back(ports_[2]->PollFd());
      } else {
        left = std::fmin(left, watch_again_at - now);
      }
    }
    watcher_->Watch(fds, out_fds);

    SDL_Event event;
    const int ms = static_cast<int>(std::fmin(std::ceil(left * 1000), INT_MAX / 2));
    if (SDL_WaitEventTimeout(&event, std::max(ms, 1))) {
      if (event.type == WakeEventType()) {
        const bool room = !out_fds.empty();
        if (!PortsWaiting(wake) && !room) watch_again_at = Monotonic() + kStuckLinkPause;
      } else {
        HandleEvent(event);
      }
    }
  }
}

int FirstWindowScale(int usable_width, int usable_height) {
  return std::max(1, std::min(usable_width / kShownWidth, usable_height / kShownHeight));
}

std::string ScreenshotName(const std::tm& when, int repeat) {
  const int year = when.tm_year + 1900;
  std::string name = "zolt-" + TwoDigits(year / 100) + TwoDigits(year % 100) + TwoDigits(when.tm_mon + 1) +
                     TwoDigits(when.tm_mday) + "-" + TwoDigits(when.tm_hour) + TwoDigits(when.tm_min) +
                     TwoDigits(when.tm_sec);
  if (repeat > 1) name += "-" + std::to_string(repeat);
  return name + ".png";
}

// F11 and Alt-Enter belong to the window (full screen), Print Screen to the
// screenshot; the program never sees them.
bool DesktopPlatform::HandleWindowKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keysym& key = event.key.keysym;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (key.sym == SDLK_F11 || ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt)) {
    if (!event.key.repeat) ToggleFullScreen();
    return true;
  }
  if (key.sym == SDLK_PRINTSCREEN) {
    if (!event.key.repeat) SaveScreenshot();
    return true;
  }
  return false;
}

void DesktopPlatform::ToggleFullScreen() {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, FullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::cerr << "zolt: cannot change to or from full screen: " << SDL_GetError() << "\n";
  exposed_ = true;
}

bool DesktopPlatform::FullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::string DesktopPlatform::SaveScreenshot() {
  const LocalNow now = ReadLocalNow();
  std::string name;
  std::error_code ec;
  for (int repeat = 1; repeat < 100; ++repeat) {
    name = ScreenshotName(now.tm, repeat);
    if (!std::filesystem::exists(files_.Resolve(name), ec)) break;
  }
  const std::string path = files_.Resolve(name);
  std::string why;
  const bool saved = WritePng(screen_, path, &why);
  if (!saved) std::cerr << "zolt: cannot write the screenshot: " << why << "\n";
  // Said where the program's notices go, without moving its text cursor.
  const Screen::TextPlace place = screen_.Place();
  const std::string stamp = name.substr(5, 15);  // the date and time
  screen_.PrintAt(2, 60, saved ? "Saved " + stamp : "Screenshot failed    ");
  screen_.Restore(place);
  return saved ? path : std::string();
}

// The frame as it is shown: black bars around the page, scaled by whole
// source pixels, and the text cursor while an answer is read.
void DesktopPlatform::DrawFrame() {
  screen_.ToRgb(&rgb_);
  blink_shown_ = BlinkOn();
  if (blink_shown_) DrawTextCursor(&rgb_);
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), screen_.Width() * static_cast<int>(sizeof(uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

bool DesktopPlatform::BlinkOn() const {
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return text_cursor_ && std::fmod(now, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

double DesktopPlatform::NextBlink() const {
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return (std::floor(now / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
}

// An underline across the bottom two pixel rows of the cursor's cell, in
// the text colour.
void DesktopPlatform::DrawTextCursor(std::vector<uint32_t>* rgb) const {
  const int ch = screen_.CharHeight();
  const int col = std::min(screen_.CursorCol(), static_cast<int>(Screen::kCols));
  const int x0 = (col - 1) * 8;
  const int y1 = screen_.CursorRow() * ch;
  int colour = screen_.TextColour() & 15;
  if (screen_.Mode() == VideoMode::Cga2) colour = colour ? 15 : 0;
  const uint32_t shown = Screen::PaletteRgb(colour);
  for (int y = y1 - 2; y < y1; ++y)
    for (int x = x0; x < x0 + 8; ++x)
      if (y >= 0 && y < screen_.Height()) (*rgb)[static_cast<size_t>(y * screen_.Width() + x)] = shown;
}

std::vector<uint32_t> DesktopPlatform::ReadWindowPixels(int* width, int* height) {
  *width = *height = 0;
  std::vector<uint32_t> pixels;
  if (!renderer_ || !texture_ || SDL_GetRendererOutputSize(renderer_, width, height) != 0) return pixels;
  DrawFrame();
  pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  // The whole output, bars included: the logical size would clip to the page.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetViewport(renderer_, nullptr);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), *width * 4);
  SDL_RenderSetLogicalSize(renderer_, kShownWidth, kShownHeight);
  SDL_RenderPresent(renderer_);
  if (read != 0) pixels.clear();
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

void DesktopPlatform::Tone(double frequency, double ticks) {
  if (speaker_) speaker_->Tone(frequency, ticks);
}

void DesktopPlatform::Bell() {
  if (speaker_) speaker_->Bell();
}

}  // namespace zolt
