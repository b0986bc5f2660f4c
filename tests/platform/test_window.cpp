// The window as a desktop program's: scaling, full screen, screenshots, the
// text cursor and closing at any moment. These run on an X server: the one
// DISPLAY names, else an Xvfb started for the test program; without either
// they are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/window_frame.h"
#include "program/startup.h"
#include "support/png_read.h"
#include "support/sdl_events.h"
#include "support/sockets.h"
#include "support/xvfb.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrepareX11Window()) GTEST_SKIP() << "no X server";
    folder_ =
        fs::path(ZOLT_BINARY_DIR) / "window-test" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    old_dir_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    platform.reset();
    if (!old_dir_.empty()) fs::current_path(old_dir_);
  }

  bool Start() {
    DesktopOptions options;
    options.sound = false;
    options.config_dir = (folder_ / "config").string();
    std::string why;
    platform = DesktopPlatform::Create(options, &why);
    EXPECT_TRUE(platform) << why;
    if (platform) {
      EXPECT_TRUE(platform->EnterMode(VideoMode::Ega));
    }
    return platform != nullptr;
  }

  // Resizes the window and lets the resize arrive.
  void Resize(int w, int h) {
    SDL_SetWindowSize(platform->Window(), w, h);
    for (int i = 0; i < 50; ++i) {
      platform->Wait(0.02, kWakeOnTime);
      int pw = 0, ph = 0;
      SDL_GetWindowSize(platform->Window(), &pw, &ph);
      if (pw == w && ph == h) return;
    }
  }

  void PushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { PushKeyPress(platform->Window(), sym, mod); }

  fs::path folder_;
  fs::path old_dir_;
  std::unique_ptr<DesktopPlatform> platform;
};

TEST(WindowSize, TheFirstSizeIsTheLargestWholeMultipleThatFits) {
  const struct {
    int w, h, scale;
  } cases[] = {{1920, 1050, 2}, {1280, 1024, 2}, {1366, 728, 1}, {3840, 2100, 4},
               {2560, 1400, 2}, {1279, 1000, 1}, {600, 400, 1},  {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(FirstWindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowSize, ScreenshotNamesCarryTheDateAndTime) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 11;
  when.tm_mday = 3;
  when.tm_hour = 8;
  when.tm_min = 5;
  when.tm_sec = 9;
  EXPECT_EQ(ScreenshotName(when, 1), "zolt-20261203-080509.png");
  EXPECT_EQ(ScreenshotName(when, 2), "zolt-20261203-080509-2.png");
}

// A page of fine detail: one-pixel columns and rows of white and red on blue,
// which any blending between neighbours would turn into other colours.
void DrawFineDetail(Screen& scr) {
  scr.FilledBox(0, 0, 639, 349, 1);
  for (int x = 100; x < 540; x += 2) scr.Line(x, 50, x, 150, 15);
  for (int y = 200; y < 300; y += 2) scr.Line(100, y, 540, y, 4);
  scr.SetTextColour(15, 1);
  scr.PrintAt(10, 10, "ZOLT");
}

// D-19
TEST_F(WindowTest, AResizedWindowDrawsThePageAsLargeAsItAllowsWithoutBlur) {
  if (!Start()) return;
  DrawFineDetail(platform->screen());
  const std::set<uint32_t> palette = {Screen::PaletteRgb(1), Screen::PaletteRgb(4), Screen::PaletteRgb(15)};

  Resize(1200, 900);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = platform->ReadWindowPixels(&w, &h);
  ASSERT_EQ(w, 1200);
  ASSERT_EQ(h, 900);
  ASSERT_EQ(pixels.size(), 1200u * 900u);
  // Across the whole width and height, and nothing but the page's colours.
  std::set<uint32_t> seen(pixels.begin(), pixels.end());

  for (const uint32_t c : seen) EXPECT_TRUE(palette.count(c)) << std::hex << c;
  EXPECT_EQ(seen.size(), 3u);

  // A wider window: the page keeps its 4:3 shape between black bars.
  Resize(1400, 900);
  pixels = platform->ReadWindowPixels(&w, &h);
  ASSERT_EQ(w, 1400);
  ASSERT_EQ(h, 900);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * w + x)]; };
  for (const int y : {0, 450, 899}) {
    EXPECT_EQ(at(0, y), 0u);
    EXPECT_EQ(at(99, y), 0u);
    EXPECT_EQ(at(1300, y), 0u);
    EXPECT_EQ(at(1399, y), 0u);
    EXPECT_EQ(at(100, y), Screen::PaletteRgb(1));
    EXPECT_EQ(at(1299, y), Screen::PaletteRgb(1));
  }
}

// The characters of a notice printed from row 2, column `col` on, over
// the rows below as far as it goes.
std::string NoticeOnScreen(const Screen& scr, int col, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const size_t cell = static_cast<size_t>(col - 1) + i;
    text += static_cast<char>(scr.CharAt(2 + static_cast<int>(cell / 80), static_cast<int>(cell % 80) + 1));
  }
  return text;
}

// D-30
TEST_F(WindowTest, PrintScreenWritesWhatTheWindowShowsIntoThePicturesFolderAndSaysWhere) {
  const fs::path pictures = folder_ / "pictures";
  fs::create_directories(pictures);
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  if (!Start()) return;
  Screen& scr = platform->screen();
  DrawFineDetail(scr);
  scr.Locate(23, 7);
  PushKey(SDLK_PRINTSCREEN);
  platform->Wait(0.2, kWakeOnTime);
  EXPECT_EQ(platform->ReadKey(), "");  // the key is the window's, not the program's

  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(pictures))
    if (entry.path().extension() == ".png") shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  EXPECT_TRUE(name.rfind("zolt-", 0) == 0 && name.size() == 24) << name;
  // The 4:3 picture, each page pixel two wide and 960 / 350 high.
  const Picture picture = ReadPicture(shots[0].string());
  ASSERT_EQ(picture.width, kScreenshotWidth);
  ASSERT_EQ(picture.height, kScreenshotHeight);
  const int y60 = 60 * 960 / 350 + 1;
  EXPECT_EQ(picture.At(200, y60), Screen::PaletteRgb(15));
  EXPECT_EQ(picture.At(201, y60), Screen::PaletteRgb(15));
  EXPECT_EQ(picture.At(202, y60), Screen::PaletteRgb(1));
  EXPECT_EQ(picture.At(203, y60), Screen::PaletteRgb(1));
  EXPECT_EQ(picture.At(600, 200 * 960 / 350 + 1), Screen::PaletteRgb(4));
  EXPECT_EQ(picture.At(600, 201 * 960 / 350 + 1), Screen::PaletteRgb(1));
  EXPECT_EQ(picture.At(1279, 959), Screen::PaletteRgb(1));

  // The notice names the whole path, and the program's cursor is where it
  // was.
  const std::string said = "Saved " + shots[0].string();
  EXPECT_EQ(NoticeOnScreen(scr, ScreenshotNoticeFor(shots[0].string()).col, said.size()), said);
  EXPECT_EQ(scr.CursorRow(), 23);
  EXPECT_EQ(scr.CursorCol(), 7);

  // A second shot in the same second does not replace the first.
  EXPECT_NE(platform->SaveScreenshot(), "");
  EXPECT_NE(platform->SaveScreenshot(), "");
  int count = 0;
  for (const auto& entry : fs::directory_iterator(pictures)) count += entry.path().extension() == ".png";
  EXPECT_EQ(count, 3);
  unsetenv("XDG_PICTURES_DIR");
}

// D-30
TEST(Screenshots, TheNoticeSaysTheWholePathWhereItFits) {
  const struct {
    size_t path_size;
    int col;
  } cases[] = {{15, 60}, {55, 20}, {74, 1}, {120, 1}};
  for (const auto& c : cases) {
    const std::string path = "/" + std::string(c.path_size - 1, 'p');
    const ScreenshotNotice notice = ScreenshotNoticeFor(path);
    EXPECT_EQ(notice.text, "Saved " + path);
    EXPECT_EQ(notice.col, c.col) << c.path_size;
  }
}

// The folder of a home of its own, with the environment a desktop gives.
// D-30
TEST(Screenshots, GoToThePicturesFolderElseToTheFolderZoltStartedFrom) {
  const fs::path home = fs::path(ZOLT_BINARY_DIR) / "screenshot-folders";
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  fs::create_directories(home / "Pictures");
  fs::create_directories(home / "shots");
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  auto user_dirs = [&](const std::string& line) {
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
  };
  const struct {
    std::string env;  // XDG_PICTURES_DIR, "" for none
    std::string user_dirs;
    bool pictures;  // ~/Pictures is there
    std::string want;
  } cases[] = {
      {"", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", true, (home / "Bilder").string()},
      {(home / "shots").string(), "XDG_PICTURES_DIR=\"$HOME/Bilder\"", true, (home / "shots").string()},
      {"", "XDG_PICTURES_DIR=\"" + (home / "shots").string() + "\"", true, (home / "shots").string()},
      // A folder that is not there, and the home itself (no pictures folder).
      {(home / "gone").string(), "XDG_PICTURES_DIR=\"$HOME/gone\"", true, (home / "Pictures").string()},
      {"", "XDG_PICTURES_DIR=\"$HOME/\"", true, (home / "Pictures").string()},
      {"", "", true, (home / "Pictures").string()},
      {"", "XDG_PICTURES_DIR=\"$HOME/\"", false, "/started/here"},
      {"", "", false, "/started/here"},
  };
  for (const auto& c : cases) {
    if (!c.env.empty()) {
      setenv("XDG_PICTURES_DIR", c.env.c_str(), 1);
    } else {
      unsetenv("XDG_PICTURES_DIR");
    }
    user_dirs(c.user_dirs);
    if (!c.pictures) fs::remove(home / "Pictures");
    EXPECT_EQ(ScreenshotFolder("/started/here"), c.want) << c.env << " " << c.user_dirs;
    fs::create_directories(home / "Pictures");
  }
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", saved_home.c_str(), 1);
}

// D-19
TEST_F(WindowTest, F11AndAltEnterSwitchFullScreen) {
  if (!Start()) return;
  auto settle = [&](bool want) {
    for (int i = 0; i < 50 && platform->FullScreen() != want; ++i) platform->Wait(0.02, kWakeOnTime);
    return platform->FullScreen();
  };
  PushKey(SDLK_F11);
  EXPECT_TRUE(settle(true));
  PushKey(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(settle(false));
  PushKey(SDLK_F11);
  EXPECT_TRUE(settle(true));
  EXPECT_EQ(platform->ReadKey(), "");
}

// Samples the underline place of the cursor's cell for a second.
std::set<uint32_t> CursorCellOverASecond(DesktopPlatform& pf, int row, int col) {
  std::set<uint32_t> seen;
  const double end = Seconds() + 1.0;
  while (Seconds() < end) {
    pf.Wait(0.05, kWakeOnTime);
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = pf.ReadWindowPixels(&w, &h);
    if (pixels.empty()) continue;
    // The page fills the 4:3 window (1280 x 960 on the test's screen).
    const int x = ((col - 1) * 8 + 4) * w / 640;
    const int y = static_cast<int>((row * 14 - 1.5) * h / 350.0);
    seen.insert(pixels[static_cast<size_t>(y * w + x)]);
  }
  return seen;
}

// D-20
TEST_F(WindowTest, AWaitingAnswerShowsABlinkingUnderlineAtTheCursor) {
  if (!Start()) return;
  Resize(1280, 960);
  Screen& scr = platform->screen();
  scr.SetTextColour(14, 1);
  scr.PrintAt(23, 1, "Band HF or VHF (VHF)? ");
  const int col = scr.CursorCol();

  std::set<uint32_t> idle = CursorCellOverASecond(*platform, 23, col);
  EXPECT_EQ(idle, std::set<uint32_t>{Screen::PaletteRgb(1)});

  platform->SetTextCursor(true);
  const std::set<uint32_t> waiting = CursorCellOverASecond(*platform, 23, col);
  EXPECT_EQ(waiting, (std::set<uint32_t>{Screen::PaletteRgb(1), Screen::PaletteRgb(14)}));
  // Never on the page itself: snapshots stay as they were.
  EXPECT_EQ(scr.ShownColour((col - 1) * 8 + 4, 23 * 14 - 1), 1);
  platform->SetTextCursor(false);
}

#ifdef ZOLT_TEST_X11
// The picture the X server shows of DrawFineDetail's page at `scale` whole
// pixels from (x0, y0): the page's corners there, black outside, and each
// of its one-pixel columns exactly `scale` pixels wide.
void ExpectWholePixelPage(const std::vector<uint32_t>& px, int w, int h, int x0, int y0, int scale) {
  ASSERT_EQ(px.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; };
  const int pw = 640 * scale, ph = 480 * scale;
  ASSERT_LE(x0 + pw, w);
  ASSERT_LE(y0 + ph, h);
  EXPECT_EQ(at(x0, y0), Screen::PaletteRgb(1));
  EXPECT_EQ(at(x0 + pw - 1, y0 + ph - 1), Screen::PaletteRgb(1));
  if (x0 > 0) {
    EXPECT_EQ(at(x0 - 1, y0 + ph / 2), 0u);
  }
  if (y0 > 0) {
    EXPECT_EQ(at(x0 + pw / 2, y0 - 1), 0u);
  }
  if (x0 + pw < w) {
    EXPECT_EQ(at(x0 + pw, y0 + ph / 2), 0u);
  }
  const int y = y0 + 100 * ph / 350 + 1;
  std::vector<int> runs;
  for (int x = x0, run = 0; x <= x0 + pw; ++x) {
    if (x < x0 + pw && at(x, y) == Screen::PaletteRgb(15)) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  EXPECT_EQ(runs.size(), 220u);
  for (const int run : runs) EXPECT_EQ(run, scale);
}

// On a bare X server (no window manager, as a kiosk runs) full screen
// leaves the window at its size: the picture is drawn for the size it has.
// A window manager that gives it the whole 1600 x 1200 screen, 2.5 times
// the page, gets the page at twice its size between black bars.
// D-29
TEST_F(WindowTest, FullScreenDrawsWholePixelsForTheSizeTheWindowReallyHas) {
  Xvfb wide("1600x1200x24");
  if (wide.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const std::string old_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", wide.Display().c_str(), 1);
  struct Restore {
    std::unique_ptr<DesktopPlatform>& pf;
    std::string display;
    ~Restore() {
      pf.reset();
      setenv("DISPLAY", display.c_str(), 1);
    }
  } restore{platform, old_display};
  if (!Start()) return;
  DrawFineDetail(platform->screen());
  const unsigned long window = X11WindowOf(platform->Window());
  ASSERT_NE(window, 0u);
  auto shown = [&](int* w, int* h) {
    for (int i = 0; i < 10; ++i) platform->Wait(0.03, kWakeOnTime);
    return ReadX11Window(window, w, h);
  };
  int w = 0, h = 0;
  std::vector<uint32_t> px = shown(&w, &h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  ExpectWholePixelPage(px, w, h, 0, 0, 2);

  PushKey(SDLK_F11);
  px = shown(&w, &h);
  EXPECT_TRUE(platform->FullScreen());
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  ExpectWholePixelPage(px, w, h, 0, 0, 2);

  ASSERT_TRUE(MoveResizeX11Window(window, 0, 0, 1600, 1200));
  px = shown(&w, &h);
  ASSERT_EQ(w, 1600);
  ASSERT_EQ(h, 1200);
  ExpectWholePixelPage(px, w, h, 160, 120, 2);

  // Back in a window, the picture fills whatever size it really has.
  PushKey(SDLK_F11);
  px = shown(&w, &h);
  EXPECT_FALSE(platform->FullScreen());
  ASSERT_GT(w, 0);
  const PagePlace place = PlacePage(w, h, false);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; };
  EXPECT_EQ(at(place.x, place.y), Screen::PaletteRgb(1)) << w << "x" << h;
  EXPECT_EQ(at(place.x + place.w - 1, place.y + place.h - 1), Screen::PaletteRgb(1)) << w << "x" << h;
}

// The whole program in the window, closed after `delay` seconds; the time
// it took to end after the close, or a negative number when it did not end
// within `limit` seconds.
double CloseAfter(const fs::path& folder, bool demo, double delay, double limit, int* status) {
  DesktopOptions options;
  options.sound = false;
  options.config_dir = (folder / "config").string();
  options.devices.com1 = demo ? "sim:" + std::string(ZOLT_TEST_DATA_DIR) + "/demo.scn" : "sim";
  std::string why;
  std::unique_ptr<DesktopPlatform> pf = DesktopPlatform::Create(options, &why);
  if (!pf) return -2;
  const unsigned long window = X11WindowOf(pf->Window());
  if (!window) return -3;
  std::atomic<double> sent{0};
  std::atomic<bool> done{false};
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    sent = Seconds();
    SendCloseRequest(window);
    // A second request if the first went unheard, so the test always ends.
    const double end = Seconds() + limit;
    while (!done && Seconds() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) SendCloseRequest(window);
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (!done) SendCloseRequest(window);
    }
  });
  Options program;
  program.demo = demo;
  *status = RunZoltProgram(*pf, program);
  const double took = Seconds() - sent;
  done = true;
  closer.join();
  return took <= limit ? took : -1;
}

// D-21
TEST_F(WindowTest, ClosingTheWindowEndsTheProgramAtEveryMoment) {
  // The title and the start-up's first seconds (the TNC being initialised),
  // the demo's first traffic, and the first-run question waiting for its
  // answer.
  const struct {
    bool demo;
    double delay;
  } cases[] = {{true, 0.0}, {true, 0.05}, {true, 0.3},  {true, 1.0}, {true, 2.5},
               {true, 5.0}, {false, 0.0}, {false, 0.5}, {false, 2.0}};
  for (const auto& c : cases) {
    fs::remove_all(folder_ / "config");
    fs::create_directories(folder_ / "config");
    int status = -1;
    const double took = CloseAfter(folder_, c.demo, c.delay, 2.0, &status);
    EXPECT_GE(took, 0) << (c.demo ? "demo" : "questions") << " closed at " << c.delay << " s";
    EXPECT_EQ(status, 0) << c.delay;
  }
}
#endif

}  // namespace
}  // namespace zolt
