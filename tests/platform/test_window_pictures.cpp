// How the window brings its picture up to date: where the page stands,
// which rows are drawn again, how often pictures go to the display, and
// how soon a key shows while the TNC floods the link. The window tests run
// on an X server: the one DISPLAY names, else an Xvfb of their own.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/window_frame.h"
#include "program/startup.h"
#include "support/flood.h"
#include "support/sockets.h"
#include "support/xvfb.h"

namespace zolt {
namespace {

// D-29
TEST(WindowPlace, ThePageKeepsItsShapeAndFullScreenTakesWholeMultiples) {
  const struct {
    int w, h;
    bool whole;
    PagePlace place;
  } cases[] = {
      {1280, 960, false, {0, 0, 1280, 960}},
      {1400, 900, false, {100, 0, 1200, 900}},
      {1200, 1000, false, {0, 50, 1200, 900}},
      {1600, 1200, false, {0, 0, 1600, 1200}},
      {1600, 1200, true, {160, 120, 1280, 960}},
      {1920, 1080, true, {320, 60, 1280, 960}},
      {3840, 2160, true, {640, 120, 2560, 1920}},
      {1280, 960, true, {0, 0, 1280, 960}},
      // Less than one whole multiple: as large as it goes.
      {600, 450, true, {0, 0, 600, 450}},
      {0, 0, true, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const PagePlace got = PlacePage(c.w, c.h, c.whole);
    EXPECT_TRUE(got == c.place) << c.w << "x" << c.h << (c.whole ? " whole" : "") << ": " << got.x << "," << got.y
                                << " " << got.w << "x" << got.h;
  }
}

// A frame on a buffer of its own, the 16 colours as their own numbers so
// that a pixel tells which colour was drawn.
class WindowFrameTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kBlack = 0xB1AC;
  static constexpr uint32_t kPoison = 0xDEADBEEF;

  void SetUp() override {
    pixels_.assign(static_cast<size_t>(kW) * kH, kPoison);
    std::array<uint32_t, 16> colours{};
    for (uint32_t c = 0; c < 16; ++c) colours[c] = 0x100 + c;
    frame_.SetTarget(pixels_.data(), kW * 4, kW, kH, PlacePage(kW, kH, false), colours, kBlack);
  }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * kW + static_cast<size_t>(x)]; }
  // Every pixel of the buffer poisoned, to see what the next Draw writes.
  void Poison() { std::fill(pixels_.begin(), pixels_.end(), kPoison); }
  // The buffer rows holding anything but poison.
  std::vector<int> WrittenRows() const {
    std::vector<int> rows;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) != kPoison) {
          rows.push_back(y);
          break;
        }
    return rows;
  }

  // 1400 x 900: the page 1200 x 900 between bars of 100.
  static constexpr int kW = 1400, kH = 900;
  std::vector<uint32_t> pixels_;
  WindowFrame frame_;
  Screen screen_;
};

// D-28
TEST_F(WindowFrameTest, OnlyTheRowsThatChangedAreDrawnAgain) {
  std::vector<FrameRect> rects = frame_.Draw(screen_, {});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].w, kW);
  EXPECT_EQ(rects[0].h, kH);
  EXPECT_EQ(frame_.RowsConverted(), 350);
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(1399, 899), kBlack);
  EXPECT_EQ(At(100, 0), 0x100u);

  // Nothing changed: nothing drawn, nothing to send.
  Poison();
  EXPECT_TRUE(frame_.Draw(screen_, {}).empty());
  EXPECT_EQ(frame_.RowsConverted(), 0);
  EXPECT_TRUE(WrittenRows().empty());

  // One pixel of page row 100, and one of rows 200 to 201: two bands.
  screen_.PSet(320, 100, 4);
  screen_.Line(10, 200, 10, 201, 14);
  rects = frame_.Draw(screen_, {});
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(frame_.RowsConverted(), 3);
  const std::vector<int> rows = WrittenRows();
  ASSERT_FALSE(rows.empty());
  std::vector<int> in_rects;
  for (const FrameRect& r : rects) {
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.w, 1200);
    for (int y = r.y; y < r.y + r.h; ++y) in_rects.push_back(y);
  }
  EXPECT_EQ(rows, in_rects);
  // The rows show what the page holds there: 900 / 350 of a drawable row
  // to each page row, so row 100 lies about 257 rows down.
  EXPECT_NEAR(rects[0].y, 100 * 900 / 350, 1);
  EXPECT_GE(rects[0].h, 2);
  EXPECT_LE(rects[0].h, 3);
  EXPECT_EQ(At(100 + 320 * 1200 / 640 + 1, rects[0].y), 0x104u);
  EXPECT_EQ(At(100 + 319 * 1200 / 640, rects[0].y), 0x100u);
  EXPECT_EQ(At(100 + 10 * 1200 / 640 + 1, rects[1].y), 0x10Eu);
}

TEST_F(WindowFrameTest, ABlinkDrawsOnlyTheCursorsRowsAndABackgroundEverything) {
  frame_.Draw(screen_, {});
  // The underline of row 23, column 5: page rows 320 and 321.
  const CursorMark cursor{true, 32, 40, 320, 322, 14};
  Poison();
  std::vector<FrameRect> rects = frame_.Draw(screen_, cursor);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(frame_.RowsConverted(), 2);
  EXPECT_EQ(At(100 + 36 * 1200 / 640, rects[0].y), 0x10Eu);
  EXPECT_EQ(At(100 + 44 * 1200 / 640, rects[0].y), 0x100u);
  const std::vector<int> rows = WrittenRows();
  ASSERT_EQ(static_cast<int>(rows.size()), rects[0].h);
  EXPECT_EQ(rows.front(), rects[0].y);

  // Hidden again: the same rows, without the mark.
  Poison();
  rects = frame_.Draw(screen_, {});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(WrittenRows(), rows);
  EXPECT_EQ(At(100 + 36 * 1200 / 640, rows.front()), 0x100u);

  // A new background colour shows on every pixel of colour 0.
  screen_.SetTextColour(15, 1);
  Poison();
  rects = frame_.Draw(screen_, {});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].h, kH);
  EXPECT_EQ(At(700, 450), 0x101u);
  EXPECT_EQ(At(50, 450), kBlack);
}

class WindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrepareX11Window()) GTEST_SKIP() << "no X server";
  }
  bool Start(const std::string& com1 = "/dev/null") {
    DesktopOptions options;
    options.sound = false;
    options.devices.com1 = com1;
    std::string why;
    platform = DesktopPlatform::Create(options, &why);
    EXPECT_TRUE(platform) << why;
    if (!platform || !platform->EnterMode(VideoMode::Ega)) return false;
    // The window's first showing (drawn whole) is over before a test starts.
    platform->Wait(0.2, kWakeOnTime);
    return true;
  }
  std::unique_ptr<DesktopPlatform> platform;
};

// D-28
TEST_F(WindowPictureTest, PicturesComeAtMostOnceARefreshAndOnlyForAChange) {
  if (!Start()) return;
  Screen& scr = platform->screen();
  const double period = platform->FramePeriod();
  ASSERT_GT(period, 1.0 / 250);
  ASSERT_LT(period, 1.0 / 20);

  // The page changes on every pass of a loop that waits a millisecond.
  long before = platform->Presents();
  const double start = Seconds();
  int pass = 0;
  while (Seconds() - start < 0.5) {
    scr.PSet(pass % 640, 10, (pass % 15) + 1);
    ++pass;
    platform->Wait(0.001, kWakeOnTime);
  }
  const long shown = platform->Presents() - before;
  EXPECT_GT(pass, 100);
  EXPECT_LE(shown, static_cast<long>(0.5 / period) + 2);
  EXPECT_GE(shown, static_cast<long>(0.25 / period));

  // Drawn again with what it already showed: no picture.
  platform->Wait(0.1, kWakeOnTime);
  before = platform->Presents();
  for (int i = 0; i < 20; ++i) {
    scr.PSet(0, 10, scr.PixelAt(0, 10));
    scr.PrintAt(20, 1, " ");
    platform->Wait(0.01, kWakeOnTime);
  }
  EXPECT_EQ(platform->Presents(), before);
}

TEST_F(WindowPictureTest, AWaitShowsAChangeAtTheNextRefreshAndWaitsItsTimeQuietly) {
  if (!Start()) return;
  Screen& scr = platform->screen();
  platform->Present(true);
  const long before = platform->Presents();
  scr.PrintAt(5, 5, "changed");
  const double cpu = CpuSeconds();
  const double start = Seconds();
  platform->Wait(0.3, kWakeOnTime);
  EXPECT_GE(Seconds() - start, 0.29);
  EXPECT_LT(CpuSeconds() - cpu, 0.05);
  EXPECT_EQ(platform->Presents(), before + 1);
  EXPECT_FALSE(scr.dirty);
  // The rows of text row 5 the glyphs reach, no others.
  EXPECT_GT(platform->RowsLastDrawn(), 0);
  EXPECT_LE(platform->RowsLastDrawn(), 14);
}

TEST_F(WindowPictureTest, ABlinkingCursorRedrawsOnlyItsRows) {
  if (!Start()) return;
  Screen& scr = platform->screen();
  scr.PrintAt(23, 1, "Callsign? ");
  platform->Present(true);
  platform->SetTextCursor(true);
  std::vector<int> rows;
  platform->SetPresentObserver([&] { rows.push_back(platform->RowsLastDrawn()); });
  const double cpu = CpuSeconds();
  platform->Wait(1.1, kWakeOnTime);
  const double used = CpuSeconds() - cpu;
  platform->SetTextCursor(false);
  platform->SetPresentObserver(nullptr);
  // Four blinks a second, each two pixel rows of the page.
  EXPECT_GE(rows.size(), 3u);
  EXPECT_LE(rows.size(), 6u);
  for (const int n : rows) EXPECT_EQ(n, 2);
  EXPECT_LT(used, 0.03);
}

// The TNC sends far faster than any channel; meanwhile the operator types.
// The loop below takes the link first, as the main loop does, giving a
// waiting key its turn after a pass cut short.
TEST_F(WindowPictureTest, KeysShowWithinFiftyMillisecondsWhileTheLinkFloods) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  if (!Start(ptsname(master))) {
    close(master);
    return;
  }
  std::string why;
  Link* link = platform->OpenPort(1, "COM1:", 9600, &why);
  ASSERT_NE(link, nullptr) << why;
  Screen& scr = platform->screen();

  std::atomic<bool> stop{false};
  // 40,000 lines a second, eighty times a flood at 9600 baud, in bursts
  // of 200 as a TNC's buffer empties.
  std::thread tnc([&] {
    std::string burst;
    char line[40];
    for (long n = 0; !stop;) {
      burst.clear();
      for (int i = 0; i < 200; ++i, ++n) {
        const int size = std::snprintf(line, sizeof line, "N0FLD>ZOLT:%07ld\r", n);
        burst.append(line, static_cast<size_t>(size));
      }
      for (size_t done = 0; done < burst.size() && !stop;) {
        const ssize_t put = write(master, burst.data() + done, burst.size() - done);
        if (put > 0) done += static_cast<size_t>(put);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  constexpr int kKeys = 24;
  std::mutex mutex;
  std::vector<double> sent(kKeys, -1), shown(kKeys, -1);
  platform->SetPresentObserver([&] {
    const std::string typed = scr.RowText(24);
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < typed.size() && i < shown.size(); ++i)
      if (shown[i] < 0) shown[i] = Seconds();
  });
  const Uint32 window = SDL_GetWindowID(platform->Window());
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < kKeys; ++i) {
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      text.text.windowID = window;
      text.text.text[0] = static_cast<char>('a' + i);
      {
        std::lock_guard<std::mutex> lock(mutex);
        sent[static_cast<size_t>(i)] = Seconds();
      }
      SDL_PushEvent(&text);
      std::this_thread::sleep_for(std::chrono::milliseconds(70));
    }
  });

  std::string typed, partial;
  long next_line = 0, lines = 0;
  bool in_order = true, cut_short = false;
  const double end = Seconds() + 4.0;
  while (Seconds() < end && static_cast<int>(typed.size()) < kKeys) {
    if (link->BytesWaiting() > 0 && !(cut_short && platform->KeyWaiting())) {
      partial += link->ReadAll();
      size_t start = 0;
      for (size_t cr; (cr = partial.find('\r', start)) != std::string::npos; start = cr + 1) {
        const std::string line = partial.substr(start, cr - start);
        in_order = in_order && line == "N0FLD>ZOLT:" + std::string(7 - std::to_string(next_line).size(), '0') +
                                           std::to_string(next_line);
        ++next_line;
        ++lines;
        scr.PrintAt(static_cast<int>(lines % 20) + 1, 1, line);
      }
      partial.erase(0, start);
      cut_short = true;
    } else {
      cut_short = false;
      const std::string key = platform->ReadKey();
      if (!key.empty()) {
        typed += key;
        scr.PrintAt(24, 1, typed);
      }
    }
    if (link->BytesWaiting() == 0 && !platform->KeyWaiting()) platform->Wait(1, kWakeOnKey | kWakeOnLink);
  }
  // The last key's picture.
  platform->Wait(0.1, kWakeOnKey);
  stop = true;
  char drain[4096];
  const int flags = fcntl(master, F_GETFL);
  fcntl(master, F_SETFL, flags | O_NONBLOCK);
  platform->ClosePort(1);
  while (read(master, drain, sizeof drain) > 0) {
  }
  tnc.join();
  typist.join();
  platform->SetPresentObserver(nullptr);
  close(master);

  std::string expected;
  for (int i = 0; i < kKeys; ++i) expected += static_cast<char>('a' + i);
  EXPECT_EQ(typed, expected);
  EXPECT_TRUE(in_order);
  EXPECT_GT(lines, 2000);
  double slowest = 0;
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_GE(shown[static_cast<size_t>(i)], 0) << "key " << i << " never shown";
    slowest = std::max(slowest, shown[static_cast<size_t>(i)] - sent[static_cast<size_t>(i)]);
    EXPECT_LT(shown[static_cast<size_t>(i)] - sent[static_cast<size_t>(i)], 0.05) << "key " << i;
  }
  std::cout << "slowest key: " << slowest * 1000 << " ms, lines: " << lines << "\n";
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

// The whole program in the window on a simulated TNC hearing 10,000 lines
// a second; once the lines show, the operator switches between the LATEST
// and POSITS lists, a key each quarter second.
TEST_F(WindowPictureTest, TheProgramAnswersKeysWithinFiftyMillisecondsWhileTheChannelFloods) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ZOLT_BINARY_DIR) / "window-test" / "flood";
  fs::remove_all(folder);
  fs::create_directories(folder / "config");
  std::ofstream(folder / "config" / "CFIG108.ZOL")
      << "N0CALL    301200 +301200/3745.00N/12225.00W/Home\r\nCOM1:\r\nTNC\r\n9600\r\n 0 \r\n 37.75 \r\n 122.4 \r\n"
         " 20 \r\n\r\n\r\nRELAY\r\n\r\n 0 \r\n";
  {
    std::ofstream channel(folder / "flood.scn");
    for (int i = 0; i < 1000; ++i)
      channel << "every 0.1 from " << 1 + i * 0.0001 << " N" << i << "FLD>ZOLT:!37" << 10 + i % 50 << ".00N/122"
              << 10 + i % 50 << ".00W-flood " << i << "\n";
  }
  const fs::path old_dir = fs::current_path();
  fs::current_path(folder);
  DesktopOptions options;
  options.sound = false;
  options.config_dir = (folder / "config").string();
  options.devices.com1 = "sim:" + (folder / "flood.scn").string();
  std::string why;
  platform = DesktopPlatform::Create(options, &why);
  if (!platform) fs::current_path(old_dir);
  ASSERT_TRUE(platform) << why;

  Screen& scr = platform->screen();
  std::mutex mutex;
  std::vector<std::pair<double, std::string>> screens;  // row 2 as each change of it showed
  std::set<std::string> heard;                          // row 25's "New:" lines shown
  std::atomic<bool> flowing{false};
  platform->SetPresentObserver([&] {
    const std::string row = scr.RowText(2), last = scr.RowText(25);
    std::lock_guard<std::mutex> lock(mutex);
    if (screens.empty() || screens.back().second != row) screens.emplace_back(Seconds(), row);
    if (last.rfind("New: N", 0) == 0) {
      heard.insert(last);
      flowing = true;
    }
  });
  constexpr int kKeys = 12;
  const Uint32 window = SDL_GetWindowID(platform->Window());
  std::vector<double> sent;
  std::thread operator_([&] {
    for (int i = 0; i < 500 && !flowing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kKeys && flowing; ++i) {
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      text.text.windowID = window;
      text.text.text[0] = i % 2 ? 'P' : 'L';
      {
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(Seconds());
      }
      SDL_PushEvent(&text);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  Options program;
  const int status = RunZoltProgram(*platform, program);
  operator_.join();
  platform->SetPresentObserver(nullptr);
  platform.reset();
  fs::current_path(old_dir);

  EXPECT_EQ(status, 0);
  ASSERT_EQ(sent.size(), static_cast<size_t>(kKeys)) << "the lines never showed";
  // After the first key, the screens in the order of the keys, each
  // within 50 ms of its key.
  std::vector<std::pair<double, std::string>> answers;
  for (const auto& shown : screens)
    if (shown.first >= sent.front()) answers.push_back(shown);
  ASSERT_EQ(answers.size(), static_cast<size_t>(kKeys));
  for (int i = 0; i < kKeys; ++i) {
    const auto& [at, row] = answers[static_cast<size_t>(i)];
    EXPECT_NE(row.find(i % 2 ? "POSITS at time" : "LATEST BCNS"), std::string::npos) << "key " << i << ": " << row;
    EXPECT_LT(at - sent[static_cast<size_t>(i)], 0.05) << "key " << i;
  }
  // The lines went on showing meanwhile.
  EXPECT_GT(heard.size(), 20u);
}

}  // namespace
}  // namespace zolt
