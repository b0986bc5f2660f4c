#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app.h"
#include "core/state.h"
#include "core/time_stamps.h"
#include "map/view.h"
#include "platform/desktop/audio.h"
#include "platform/desktop/desktop.h"
#include "plot/plot.h"
#include "program/mainloop.h"
#include "support/flood.h"
#include "support/sockets.h"
#include "support/xvfb.h"
#include "transmit/scheduler.h"

namespace zolt {
namespace {

// A window on whatever display there is (an X server, Xvfb under xvfb-run),
// else on SDL's display-less driver; skipped when neither can start. The
// leak checker of a sanitizer build would blame the display's own libraries
// (D-Bus, started through the X display, and the GL driver) for what they
// keep until exit, so that build always goes without a display.
class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (kSanitized) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
  }

  void Start(DesktopOptions options = {}) {
    std::string why;
    platform = DesktopPlatform::Create(options, &why);
    if (!platform) GTEST_SKIP() << "no window: " << why;
  }

  // Whether waits block in the display's own event wait (a real display),
  // rather than in SDL's polling for drivers that have none.
  static bool RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::string(driver) == "x11" || std::string(driver) == "wayland");
  }

  std::unique_ptr<DesktopPlatform> platform;
};

TEST_F(DesktopTest, EntersTheModesAndPresentsThePage) {
  Start();
  if (!platform) return;
  const struct {
    VideoMode mode;
    int height;
  } cases[] = {{VideoMode::Ega, 350}, {VideoMode::Cga16, 200}, {VideoMode::Cga2, 200}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform->EnterMode(c.mode));
    EXPECT_EQ(platform->screen().Height(), c.height);
    platform->screen().Print("ZOLT");
    EXPECT_TRUE(platform->screen().dirty);
    // A wait that reaches the display's next refresh shows the change.
    platform->Wait(platform->FramePeriod() + 0.01, kWakeOnTime);
    EXPECT_FALSE(platform->screen().dirty);
  }
}

TEST_F(DesktopTest, RefusesTheModesItIsToldTo) {
  const struct {
    bool refuse_ega, refuse_cga16;
    bool ega, cga16;
  } cases[] = {{true, false, false, true}, {false, true, true, false}, {true, true, false, false}};
  for (const auto& c : cases) {
    DesktopOptions options;
    options.refuse_ega = c.refuse_ega;
    options.refuse_cga16 = c.refuse_cga16;
    options.sound = false;
    Start(options);
    if (!platform) return;
    EXPECT_EQ(platform->EnterMode(VideoMode::Ega), c.ega);
    EXPECT_EQ(platform->EnterMode(VideoMode::Cga16), c.cga16);
    EXPECT_TRUE(platform->EnterMode(VideoMode::Cga2));
    platform.reset();
  }
}

TEST_F(DesktopTest, AKeyEndsOnlyAKeyWait) {
  Start();
  if (!platform) return;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = 'q';
  SDL_PushEvent(&text);
  double start = Seconds();
  platform->Wait(0.2, kWakeOnTime);
  EXPECT_GE(Seconds() - start, 0.19);
  start = Seconds();
  platform->Wait(5, kWakeOnKey);
  EXPECT_LT(Seconds() - start, 1.0);
  EXPECT_TRUE(platform->KeyWaiting());
  EXPECT_EQ(platform->ReadKey(), "q");
  EXPECT_EQ(platform->ReadKey(), "");
}

// D-47
TEST_F(DesktopTest, BackgroundSavesWakeTheLoopAndAreAllMadeBeforeTheEnd) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zolt-desktop-saves";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto content = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  DesktopOptions options;
  options.sound = false;
  options.config_dir = dir.string();
  Start(options);
  if (!platform) return;
  std::vector<std::pair<int, bool>> results;
  platform->SaveInBackground("\\saved.txt", "one", [&](int error, bool later) { results.emplace_back(error, later); });
  platform->SaveInBackground("\\nested/x.txt", "two",
                             [&](int error, bool later) { results.emplace_back(error, later); });
  EXPECT_TRUE(results.empty());  // the results come from FinishSaves only
  const double start = Seconds();
  while (results.size() < 2 && Seconds() - start < 5) {
    platform->Wait(5, kWakeOnSave);
    platform->FinishSaves(false);
  }
  EXPECT_LT(Seconds() - start, 4.0);  // woken by the saves, not by the time
  EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{0, true}, {0, true}}));
  EXPECT_EQ(content("saved.txt"), "one");
  EXPECT_EQ(content("nested/x.txt"), "two");
  for (int k = 0; k < 30; ++k) platform->SaveInBackground("\\last.txt", "version " + std::to_string(k), nullptr);
  // A read right after saves still being written finds what they wrote.
  const std::string big(4 << 20, 'x');
  for (int k = 0; k < 3; ++k) platform->SaveInBackground("\\big.txt", big + std::to_string(k), nullptr);
  std::string read_back;
  EXPECT_EQ(platform->files().Read("\\big.txt", &read_back), 0);
  EXPECT_EQ(read_back, big + "2");
  platform.reset();
  EXPECT_EQ(content("last.txt"), "version 29");
  std::filesystem::remove_all(dir);
}

TEST_F(DesktopTest, ClosingTheWindowEndsTheProgram) {
  Start();
  if (!platform) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  int status = -1;
  try {
    platform->Wait(5);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_THROW(platform->ReadKey(), ProgramExit);
}

// D-11
TEST_F(DesktopTest, BytesOnTheTncPortEndALinkWaitAndIdleIsCheap) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  DesktopOptions options;
  options.devices.com1 = ptsname(master);
  options.sound = false;
  Start(options);
  if (!platform) {
    close(master);
    return;
  }
  std::string why;
  Link* link = platform->OpenPort(1, "COM1:", 9600, &why);
  ASSERT_NE(link, nullptr) << why;

  std::thread writer([master] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(write(master, "N0CALL>ZOLT:hi\r", 15), 15);
  });
  double start = Seconds();
  platform->Wait(5, kWakeOnLink);
  const double waited = Seconds() - start;
  writer.join();
  EXPECT_GE(waited, 0.15);
  EXPECT_LT(waited, 2.0);
  EXPECT_GT(link->BytesWaiting(), 0);

  // With the bytes unread, a wait that does not name the link is not ended
  // by them, and costs next to no processor time.
  const double cpu = CpuSeconds();
  start = Seconds();
  platform->Wait(1.0, kWakeOnKey);
  EXPECT_GE(Seconds() - start, 0.99);
  EXPECT_LT(CpuSeconds() - cpu, RealDisplay() ? 0.02 : 0.2);
  EXPECT_EQ(link->ReadAll(), "N0CALL>ZOLT:hi\r");
  platform->ClosePort(1);
  close(master);
}

TEST_F(DesktopTest, AMissingFontIsReportedAndEndsTheProgram) {
  Start();
  if (!platform) return;
  const std::string empty = std::string(ZOLT_BINARY_DIR) + "/desktop-test-no-fonts";
  std::filesystem::create_directories(empty);
  const char* old = std::getenv("ZOLT_FONT_DIR");
  const std::string saved = old ? old : "";
  setenv("ZOLT_FONT_DIR", empty.c_str(), 1);
  int status = -1;
  testing::internal::CaptureStderr();
  try {
    platform->EnterMode(VideoMode::Cga16);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  if (old) {
    setenv("ZOLT_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("ZOLT_FONT_DIR");
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("Uni2-VGA8.psf.gz"), std::string::npos) << said;
  EXPECT_NE(said.find("console-setup-linux"), std::string::npos) << said;
}

TEST_F(DesktopTest, TheRealClock) {
  Start();
  if (!platform) return;
  EXPECT_TRUE(std::regex_match(platform->DateText(), std::regex(R"(\d\d-\d\d-\d{4})"))) << platform->DateText();
  EXPECT_TRUE(std::regex_match(platform->TimeText(), std::regex(R"(\d\d:\d\d:\d\d)"))) << platform->TimeText();
  const double clock = platform->Clock();
  EXPECT_GE(clock, 0);
  EXPECT_LT(clock, 86400);
  EXPECT_DOUBLE_EQ(clock * 100, std::round(clock * 100));
  const double a = platform->Monotonic();
  platform->Wait(0.05, kWakeOnTime);
  EXPECT_GE(platform->Monotonic() - a, 0.049);
}

// A press of the left button at page pixel (x, y), as the window system
// reports it: in window coordinates, which SDL's renderer turns into its
// logical 640 x 480 picture of the stretched page.
void PushClick(SDL_Window* window, const Screen& screen, double x, double y, int clicks) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const double scale = std::min(w / 640.0, h / 480.0);
  const double left = (w - 640 * scale) / 2, top = (h - 480 * scale) / 2;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(window);
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.clicks = static_cast<Uint8>(clicks);
  press.button.x = static_cast<int>(std::lround(left + (x + 0.5) * scale));
  press.button.y = static_cast<int>(std::lround(top + (y + 0.5) * 480.0 / screen.Height() * scale));
  SDL_PushEvent(&press);
}

// D-22
TEST_F(DesktopTest, AClickMovesTheMapCursorAndADoubleClickHooks) {
  DesktopOptions options;
  options.sound = false;
  Start(options);
  if (!platform) return;
  ASSERT_TRUE(platform->EnterMode(VideoMode::Ega));
  App app(*platform);
  State& st = app.st;
  InitState(st, "EGA", false);
  UpdateTimeStamps(app);
  st.PositList[0] = "N0CALL    151430 +151430/4030.00N/10600.00W/Home";
  st.PositList[1] = "W1AAA     151430 !******/4007.20N/10525.20W/alpha";
  st.PositCount = 1;
  st.MapCenterLat = 40.2f;
  st.MapCenterLon = 105.5f;
  st.ViewRange = 64;
  RedrawMap(app);
  // A wide window: the page stands letterboxed in the middle of it.
  SDL_SetWindowSize(platform->Window(), 1000, 500);
  platform->Wait(0.3, kWakeOnTime);
  const Screen& scr = app.scr;
  const std::string centre_lat = scr.RowText(2);

  // A click 100 pixels north and 80 east of the centre.
  PushClick(platform->Window(), scr, 400, 100, 1);
  platform->Wait(1, kWakeOnKey);
  DispatchKey(app);
  EXPECT_NEAR(st.CursorX, 400, 2);
  EXPECT_NEAR(st.CursorY, 100, 2);
  EXPECT_EQ(scr.PixelAt(static_cast<int>(std::lround(st.CursorX)) + 4, static_cast<int>(std::lround(st.CursorY))), 14);
  const double lat = 40.2 + (200 - st.CursorY) / 187.5;
  EXPECT_NEAR(st.CursorLat, lat, 1e-4);
  EXPECT_NE(scr.RowText(2), centre_lat);
  // The readout: " Lat  40 DD.DDN", the minutes cut to two decimals.
  const std::string readout = scr.RowText(2);
  ASSERT_EQ(readout.substr(0, 9), " Lat  40 ");
  EXPECT_NEAR(std::stod(readout.substr(9, 5)), (lat - 40) * 60, 0.011) << readout;
  EXPECT_FALSE(st.Hooked);

  // A double click on W1AAA: its first press moves the cursor, the second
  // hooks the station there.
  const ScreenPoint station = ToScreen(st, 40.12, 105.42);
  PushClick(platform->Window(), scr, station.x, station.y, 1);
  PushClick(platform->Window(), scr, station.x, station.y, 2);
  platform->Wait(1, kWakeOnKey);
  DispatchKey(app);
  EXPECT_FALSE(st.Hooked);
  DispatchKey(app);
  EXPECT_TRUE(st.Hooked);
  EXPECT_EQ(st.HookedIndex, 1);
  EXPECT_EQ(scr.RowText(22).substr(0, 12), "Hooked W1AAA");
  EXPECT_NEAR(st.CursorLat, 40.12, 1e-4);  // on the station itself now

  // Off the map a click does nothing.
  st.CurrentScreen = "LATEST";
  const float lon = st.CursorLon;
  PushClick(platform->Window(), scr, 100, 100, 1);
  platform->Wait(1, kWakeOnKey);
  DispatchKey(app);
  EXPECT_EQ(st.CursorLon, lon);
}

// Sign changes of a square wave: two a cycle.
int Edges(const std::vector<int16_t>& samples) {
  int n = 0;
  for (size_t i = 1; i < samples.size(); ++i) n += (samples[i] > 0) != (samples[i - 1] > 0);
  return n;
}

int Sounding(const std::vector<int16_t>& samples) {
  int n = 0;
  for (const int16_t s : samples) n += s != 0;
  return n;
}

// D-16
TEST(ToneQueueTest, TonesBellAndTheInaudiblePause) {
  const struct {
    const char* name;
    double frequency, ticks;
    int sounding, edges;  // over one second of samples
  } cases[] = {
      {"800 Hz for a second", 800, 18.2, 44100, 1600}, {"440 Hz for half a second", 440, 9.1, 22050, 440},
      {"20000 Hz is a pause", 20000, 18.2, 0, 0},      {"no time is no tone", 800, 0, 0, 0},
      {"no frequency is silence", 0, 18.2, 0, 0},
  };
  for (const auto& c : cases) {
    ToneQueue queue;
    queue.Add(c.frequency, c.ticks);
    std::vector<int16_t> samples(ToneQueue::kSampleRate);
    queue.Render(samples.data(), static_cast<int>(samples.size()));
    EXPECT_EQ(Sounding(samples), c.sounding) << c.name;
    EXPECT_NEAR(Edges(samples), c.edges, 2) << c.name;
    EXPECT_TRUE(queue.Empty()) << c.name;
  }

  // The bell is a quarter second of 800 Hz, and a tone queued after a pause
  // waits for it.
  ToneQueue queue;
  queue.AddBell();
  queue.Add(20000, 18.2 / 4);
  queue.Add(1000, 18.2 / 4);
  std::vector<int16_t> samples(ToneQueue::kSampleRate);
  queue.Render(samples.data(), static_cast<int>(samples.size()));
  const std::vector<int16_t> bell(samples.begin(), samples.begin() + 11025);
  const std::vector<int16_t> pause(samples.begin() + 11025, samples.begin() + 22050);
  const std::vector<int16_t> tone(samples.begin() + 22050, samples.begin() + 33075);
  EXPECT_EQ(Sounding(bell), 11025);
  EXPECT_NEAR(Edges(bell), 400, 2);
  EXPECT_EQ(Sounding(pause), 0);
  EXPECT_EQ(Sounding(tone), 11025);
  EXPECT_NEAR(Edges(tone), 500, 2);
}

}  // namespace
}  // namespace zolt
