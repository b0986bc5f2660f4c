#include "platform/desktop/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/desktop/x11_window.h"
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
// D-20: a waiting answer shows a blinking underline; snapshots show no cursor.
constexpr double kBlinkHalfPeriod = 0.25;
// The picture's rate when the display does not say its own.
constexpr double kFramePeriod = 1.0 / 60;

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
  // Without a display SDL falls back to a window nobody sees, and ZOLT would
  // run on unseen; unless that was asked for, it says why and ends.
  if (const char* video = SDL_GetCurrentVideoDriver();
      video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0) &&
      !std::getenv("SDL_VIDEODRIVER")) {
    *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
             "zolt --script FILE runs without one";
    return false;
  }
  if (WakeEventType() == static_cast<Uint32>(-1)) {
    *error = "cannot start the display: SDL has no user events left";
    return false;
  }

  // The largest whole multiple of 640 x 480 that fits the work area.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = FirstWindowScale(usable.w, usable.h);
  window_ = SDL_CreateWindow("ZOLT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShownWidth * scale,
                             kShownHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    *error = std::string("cannot open the ZOLT window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kShownWidth / 2, kShownHeight / 2);
  // The page is scaled into the window's own pixels here, and only the
  // rows that changed are written and sent to the display: a blink or a
  // received line costs a few rows, not the whole window, with or without
  // a graphics card. On X the X server's own shared pixels, not a texture
  // (which would send the whole window through the graphics driver, or
  // through its software rasteriser, for every picture); other window
  // systems give only the texture.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!TakeSurface()) {
    *error = std::string("cannot draw in the ZOLT window: ") + SDL_GetError();
    return false;
  }
  frame_period_ = kFramePeriod;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    frame_period_ = 1.0 / std::clamp(mode.refresh_rate, 24, 240);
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
  if (staging_) SDL_FreeSurface(staging_);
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

bool DesktopPlatform::TakeSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  surface_ = surface;
  int width = surface->w, height = surface->h;
  // Without a window manager a window may keep its size while SDL takes
  // it to have another (full screen on a bare X server): the drawing
  // follows the window's real size, within the surface.
  int real_width = 0, real_height = 0;
  if (RealWindowSize(window_, &real_width, &real_height)) {
    width = std::min(width, real_width);
    height = std::min(height, real_height);
  }
  const SDL_PixelFormat* format = surface->format;
  SDL_Surface* target = surface;
  if (format->BytesPerPixel != 4) {
    // A display of another depth: drawn in 32 bits, copied across.
    if (!staging_ || staging_->w != width || staging_->h != height) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) return false;
    }
    target = staging_;
  } else if (staging_) {
    SDL_FreeSurface(staging_);
    staging_ = nullptr;
  }
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = Screen::PaletteRgb(c);
    colours[static_cast<size_t>(c)] = SDL_MapRGB(target->format, static_cast<Uint8>(rgb >> 16),
                                                 static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  }
  frame_.SetTarget(static_cast<uint32_t*>(target->pixels), target->pitch, width, height,
                   PlacePage(width, height, FullScreen()), colours, SDL_MapRGB(target->format, 0, 0, 0));
  surface_stale_ = false;
  return true;
}

CursorMark DesktopPlatform::Cursor() const {
  // An underline across the bottom two pixel rows of the cursor's cell, in
  // the text colour.
  CursorMark mark;
  if (!BlinkOn()) return mark;
  const int col = std::min(screen_.CursorCol(), static_cast<int>(Screen::kCols));
  mark.shown = true;
  mark.x0 = (col - 1) * 8;
  mark.x1 = mark.x0 + 8;
  mark.y1 = std::min(screen_.CursorRow() * screen_.CharHeight(), screen_.Height());
  mark.y0 = std::max(mark.y1 - 2, 0);
  mark.colour = screen_.TextColour() & 15;
  if (screen_.Mode() == VideoMode::Cga2) mark.colour = mark.colour ? 15 : 0;
  return mark;
}

bool DesktopPlatform::PresentDue() const {
  if (!window_) return false;
  if (!screen_.dirty && !exposed_ && !surface_stale_ && BlinkOn() == blink_shown_) return false;
  return true;
}

void DesktopPlatform::Present(bool now) {
  if (!PresentDue()) return;
  // D-28
  // At most one picture a refresh of the display: the page may change
  // thousands of times a second, the eye sees no more than this.
  const double at = Monotonic();
  if (!now && at < next_present_) return;
  if (surface_stale_ || !frame_.HasTarget()) {
    if (!TakeSurface()) {
      // Tried again at the next refresh, not at once.
      next_present_ = at + frame_period_;
      return;
    }
  }
  if (exposed_) frame_.Invalidate();
  const CursorMark cursor = Cursor();
  const std::vector<FrameRect> drawn = frame_.Draw(screen_, cursor);
  blink_shown_ = cursor.shown;
  screen_.dirty = false;
  exposed_ = false;
  if (drawn.empty()) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn.size());
  for (const FrameRect& r : drawn) rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
  if (staging_) {
    for (SDL_Rect& r : rects) {
      SDL_Rect to = r;
      SDL_BlitSurface(staging_, &r, surface_, &to);
    }
  }
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
    // The surface went with a change of the window: taken again at the
    // next refresh.
    surface_stale_ = true;
    next_present_ = at + frame_period_;
    return;
  }
  ++presents_;
  next_present_ = at + frame_period_;
  if (present_observer_) present_observer_();
}

void DesktopPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
          // The window's real size is looked at again: a window manager may
          // give it the size SDL already took it to have, which SDL does
          // not report, and the window then shows more of it.
          surface_stale_ = true;
          exposed_ = true;
          return;
        default:
          return;
      }
    case SDL_MOUSEBUTTONDOWN:
      // A click on the page, or a double click, of the left button joins
      // the keys as a pointer key text, at the page pixel under it.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks >= 1) {
        const PagePlace place = frame_.Place();
        const int x = event.button.x - place.x, y = event.button.y - place.y;
        if (place.w <= 0 || place.h <= 0 || x < 0 || x >= place.w || y < 0 || y >= place.h) return;
        PagePointer pointer;
        pointer.double_click = event.button.clicks >= 2;
        pointer.x = static_cast<int>(static_cast<long>(x) * screen_.Width() / place.w);
        pointer.y = static_cast<int>(static_cast<long>(y) * screen_.Height() / place.h);
        keys_.push_back(PointerKey(pointer));
      }
      return;
    default:
      if (HandleWindowKey(event)) return;
      for (std::string& key : keymap_.Translate(event)) keys_.push_back(std::move(key));
      return;
  }
}

// A program that never waits (a channel that never stops sending) still
// asks for keys: the window is brought up to date there too, at the same
// rate, so that a key typed shows within a refresh or two.
void DesktopPlatform::PresentIfStarved() { Present(); }

void DesktopPlatform::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// D-21: a close of the window is honoured at every moment, the questions included.
void DesktopPlatform::ThrowIfClosed() const {
  if (closed_) throw ProgramExit{0};
}

std::string DesktopPlatform::ReadKey() {
  PumpEvents();
  ThrowIfClosed();
  PresentIfStarved();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool DesktopPlatform::KeyWaiting() {
  PumpEvents();
  ThrowIfClosed();
  PresentIfStarved();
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

void DesktopPlatform::SaveMadeInBackground(const std::string& name, std::function<std::string()> make,
                                           SaveDone done) {
  const uint64_t id = Saver().Save(name, std::move(make));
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
    // A change not yet shown is shown at the next refresh, not at once.
    if (PresentDue()) left = std::fmin(left, std::fmax(next_present_ - now, 0.001));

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

namespace {

bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// XDG_PICTURES_DIR as user-dirs.dirs sets it: "$HOME/Pictures" or an
// absolute path, in double quotes.
// D-30: Print Screen goes to the desktop's pictures folder.
std::string UserDirsPictures(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      std::filesystem::path(config && *config ? config : home + "/.config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    const size_t start = at + key.size(), end = line.find('"', start);
    if (end == std::string::npos) continue;
    std::string value = line.substr(start, end - start);
    if (value.rfind("$HOME", 0) == 0) {
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    found = value;
  }
  return found;
}

}  // namespace

std::string ScreenshotFolder(const std::string& started_in) {
  const char* home_env = std::getenv("HOME");
  const std::string home = home_env ? home_env : "";
  auto usable = [&](const std::string& folder) {
    // The home folder itself is how user-dirs.dirs says there is none.
    return folder.size() > 0 && folder[0] == '/' && IsFolder(folder) &&
           std::filesystem::path(folder).lexically_normal() != std::filesystem::path(home).lexically_normal() &&
           std::filesystem::path(folder).lexically_normal() != std::filesystem::path(home + "/").lexically_normal();
  };
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures && usable(pictures)) return pictures;
  if (!home.empty()) {
    const std::string named = UserDirsPictures(home);
    if (usable(named)) return named;
    if (IsFolder(home + "/Pictures")) return home + "/Pictures";
  }
  if (!started_in.empty()) return started_in;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

ScreenshotNotice ScreenshotNoticeFor(const std::string& path) {
  ScreenshotNotice notice;
  notice.text = "Saved " + path;
  const int size = static_cast<int>(notice.text.size());
  if (size <= Screen::kCols - 59) {
    notice.col = 60;
  } else if (size <= Screen::kCols) {
    notice.col = Screen::kCols + 1 - size;
  } else {
    notice.col = 1;
  }
  return notice;
}

// D-19: the window's own keys never reach the key table.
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
  // Drawn again for the size the window now has, whole pixels or not.
  surface_stale_ = true;
  exposed_ = true;
}

bool DesktopPlatform::FullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::string DesktopPlatform::SaveScreenshot() {
  const LocalNow now = ReadLocalNow();
  const std::filesystem::path folder = ScreenshotFolder(options_.started_in);
  std::filesystem::path path;
  std::error_code ec;
  for (int repeat = 1; repeat < 100; ++repeat) {
    path = folder / ScreenshotName(now.tm, repeat);
    if (!std::filesystem::exists(path, ec)) break;
  }
  // The picture the window shows, at a fixed size whatever the window's.
  std::vector<uint32_t> rgb(static_cast<size_t>(kScreenshotWidth) * kScreenshotHeight);
  std::array<uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) colours[static_cast<size_t>(c)] = Screen::PaletteRgb(c);
  WindowFrame picture;
  picture.SetTarget(rgb.data(), kScreenshotWidth * 4, kScreenshotWidth, kScreenshotHeight,
                    PlacePage(kScreenshotWidth, kScreenshotHeight, true), colours, 0);
  picture.Draw(screen_, {});
  // As a palette picture: the page shows at most its 16 colours (the bars
  // beside it, black, are none at this shape).
  PagePicture shown;
  shown.width = kScreenshotWidth;
  shown.height = kScreenshotHeight;
  shown.pixels.resize(rgb.size());
  int used = 0;
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint32_t colour = rgb[i] & 0xFFFFFF;
    int index = 0;
    while (index < used && shown.palette[static_cast<size_t>(index)] != colour) ++index;
    if (index == used && used < 16) shown.palette[static_cast<size_t>(used++)] = colour;
    shown.pixels[i] = static_cast<uint8_t>(index < used ? index : 0);
  }
  const std::string bytes = PngBytes(shown);
  std::string why = bytes.empty() ? "the picture could not be made" : "";
  if (why.empty()) {
    // Written beside its place and put there when whole.
    const std::string temp = path.string() + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
      why = path.string() + ": " + std::strerror(errno);
      std::remove(temp.c_str());
    }
  }
  const bool saved = why.empty();
  if (!saved) std::cerr << "zolt: cannot write the screenshot: " << why << "\n";
  // Said where the program's notices go, without moving its text cursor.
  const Screen::TextPlace place = screen_.Place();
  if (saved) {
    const ScreenshotNotice notice = ScreenshotNoticeFor(path.string());
    screen_.PrintBlankedAt(2, notice.col, notice.text);
  } else {
    screen_.PrintAt(2, 60, "Screenshot failed    ");
  }
  screen_.Restore(place);
  return saved ? path.string() : std::string();
}

bool DesktopPlatform::BlinkOn() const {
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return text_cursor_ && std::fmod(now, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

double DesktopPlatform::NextBlink() const {
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return (std::floor(now / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
}

std::vector<uint32_t> DesktopPlatform::ReadWindowPixels(int* width, int* height) {
  *width = *height = 0;
  std::vector<uint32_t> pixels;
  if (!window_) return pixels;
  exposed_ = true;
  Present(true);
  if (surface_stale_ || !surface_) return pixels;
  const SDL_Surface* from = staging_ ? staging_ : surface_;
  *width = frame_.Width();
  *height = frame_.Height();
  pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height));
  for (int y = 0; y < *height; ++y) {
    const uint32_t* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) +
                                                             static_cast<size_t>(y) * from->pitch);
    for (int x = 0; x < *width; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(line[x], from->format, &r, &g, &b);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] =
          (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
  }
  return pixels;
}

void DesktopPlatform::Tone(double frequency, double ticks) {
  if (speaker_) speaker_->Tone(frequency, ticks);
}

void DesktopPlatform::Bell() {
  if (speaker_) speaker_->Bell();
}

}  // namespace zolt
