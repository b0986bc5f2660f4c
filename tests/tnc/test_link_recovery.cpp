// The TNC link on real devices, under the desktop platform's real clock and
// wait service: a TCP TNC and a serial (pty) TNC that go away and come back,
// and a TNC that stops reading while messages keep arriving.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/state.h"
#include "platform/desktop/desktop.h"
#include "program/mainloop.h"
#include "screens/list_pages.h"
#include "tnc/control.h"

#include "support/processes.h"
#include "support/sockets.h"

namespace zolt {
namespace {

// Everything the far end receives within `seconds`, or until `until` is in it.
std::string Receive(int fd, const std::string& until, double seconds = 4) {
  std::string got;
  const double end = Seconds() + seconds;
  while (got.find(until) == std::string::npos && Seconds() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

int NewPty(std::string* path) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) *path = ptsname(master);
  return master;
}

// An App on the desktop platform (a window on whatever display there is, else
// SDL's display-less driver) with its TNC on the device given.
class LinkRecoveryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  }

  bool Start(const std::string& device) {
    DesktopOptions options;
    options.devices.com1 = device;
    options.sound = false;
    std::string why;
    platform_ = DesktopPlatform::Create(options, &why);
    if (!platform_) return false;
    platform_->EnterMode(VideoMode::Ega);
    app_ = std::make_unique<App>(*platform_);
    InitState(app_->st, "EGA", false);
    State& st = app_->st;
    st.LinkType = "TNC";
    st.MyCall = "N0CALL   ";
    st.MyCallTrimmed = "N0CALL";
    st.ViaPath = "RELAY";
    link_ = platform_->OpenPort(1, "COM1:", 9600, &why);
    EXPECT_NE(link_, nullptr) << why;
    return link_ != nullptr;
  }

  // What the main loop does about the link on each pass, until `done`.
  template <typename Done>
  bool RunLinkPasses(Done done, double seconds) {
    const double end = Seconds() + seconds;
    while (!done() && Seconds() < end) {
      TncLinkCheck(*app_);
      TncBytesWaiting(*app_);
      platform_->Wait(0.05, kWakeOnLink);
    }
    TncLinkCheck(*app_);
    return done();
  }

  std::string Notice() { return app_->scr.RowText(2).size() > 59 ? app_->scr.RowText(2).substr(59) : ""; }

  void TearDown() override {
    app_.reset();
    platform_.reset();
  }

  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<App> app_;
  Link* link_ = nullptr;
};

// The TNC's TCP server restarts: the notice says the link is down while it
// is, the reason goes to stderr once, and the TNC that answers again is
// given the whole initialisation list before anything else.
// D-110
TEST_F(LinkRecoveryTest, TcpTncThatComesBackIsInitialisedBeforeAnythingElse) {
  int listener = Listen(0);
  ASSERT_GE(listener, 0);
  const int port = PortOf(listener);
  if (!Start("tcp:127.0.0.1:" + std::to_string(port))) GTEST_SKIP() << "no window";
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  InitTnc(*app_, "RELAY");
  EXPECT_NE(Receive(peer, "conv\r").find("Echo off\r"), std::string::npos);

  testing::internal::CaptureStderr();
  close(peer);
  close(listener);
  ASSERT_TRUE(RunLinkPasses([&] { return !link_->IsUp(); }, 3));
  RunLinkPasses([] { return false; }, 1.5);  // a second and more of passes while down
  EXPECT_EQ(Notice(), "{TNC link down}");
  TncSendLine(*app_, "lost while down");
  EXPECT_EQ(Notice(), "{TNC link down}");

  listener = Listen(port);
  ASSERT_GE(listener, 0);
  // As soon as the link is back, the program sends: the list goes first.
  ASSERT_TRUE(RunLinkPasses([&] { return link_->BytesWaiting() >= 0 && link_->IsUp(); }, 5));
  TncSendLine(*app_, "?ZOLT?");
  peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  const std::string got = Receive(peer, "?ZOLT?\r");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got.rfind("\x03\rEcho off\r", 0), 0u) << got;
  EXPECT_NE(got.find("MYCALL N0CALL\r"), std::string::npos) << got;
  EXPECT_NE(got.find("conv\r?ZOLT?\r"), std::string::npos) << got;
  EXPECT_EQ(got.find("lost while down"), std::string::npos);
  EXPECT_EQ(Notice(), "");
  // The reason once, not once a pass.
  size_t downs = 0;
  for (size_t at = err.find("is down"); at != std::string::npos; at = err.find("is down", at + 1)) ++downs;
  EXPECT_EQ(downs, 1u) << err;
  EXPECT_NE(err.find("tcp:127.0.0.1:" + std::to_string(port)), std::string::npos) << err;
  close(peer);
  close(listener);
}

// The notice stays while the link is down, through redraws of the page, and
// the page gets back what it covered when the link returns: the LATEST
// header stays whole.
// D-116
TEST_F(LinkRecoveryTest, TheLinkDownNoticeOutlastsRedrawsAndLeavesThePageWhole) {
  int listener = Listen(0);
  ASSERT_GE(listener, 0);
  const int port = PortOf(listener);
  if (!Start("tcp:127.0.0.1:" + std::to_string(port))) GTEST_SKIP() << "no window";
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ShowLatest(*app_);
  const std::string header = app_->scr.RowText(2);
  ASSERT_EQ(header.substr(54), "Hook with cursr & Enter");
  const Screen::CellCopy page = app_->scr.CopyCells(2, 1, 80);

  testing::internal::CaptureStderr();
  close(peer);
  close(listener);
  ASSERT_TRUE(RunLinkPasses([&] { return !link_->IsUp(); }, 3));
  EXPECT_EQ(Notice(), "{TNC link down}");
  // Drawn anew while the link is still down: the notice is there again
  // after the pass, and again after the next redraw.
  for (int redraw = 0; redraw < 2; ++redraw) {
    ShowLatest(*app_);
    EXPECT_EQ(Notice(), header.substr(59)) << redraw;  // the page as drawn
    RunLinkPasses([] { return true; }, 0);
    EXPECT_EQ(Notice(), "{TNC link down}") << redraw;
  }

  listener = Listen(port);
  ASSERT_GE(listener, 0);
  ASSERT_TRUE(RunLinkPasses([&] { return link_->IsUp(); }, 5));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(app_->scr.RowText(2), header);
  const Screen::CellCopy back = app_->scr.CopyCells(2, 1, 80);
  EXPECT_EQ(back.chars, page.chars);
  EXPECT_TRUE(back.pixels == page.pixels) << "row 2's pixels differ from the page's own";
  peer = accept(listener, nullptr, nullptr);
  if (peer >= 0) close(peer);
  close(listener);
}

// A USB adaptor unplugged and plugged in again: the same device name, a
// fresh TNC behind it.
// D-110
TEST_F(LinkRecoveryTest, SerialTncThatComesBackIsInitialisedBeforeAnythingElse) {
  const std::filesystem::path name =
      std::filesystem::temp_directory_path() / ("zolt-tnc-tty-" + std::to_string(getpid()));
  std::string first, second;
  int master = NewPty(&first);
  ASSERT_GE(master, 0);
  std::filesystem::remove(name);
  std::filesystem::create_symlink(first, name);
  if (!Start(name.string())) {
    close(master);
    GTEST_SKIP() << "no window";
  }
  close(master);
  ASSERT_TRUE(RunLinkPasses([&] { return !link_->IsUp(); }, 3));
  EXPECT_EQ(Notice(), "{TNC link down}");

  master = NewPty(&second);
  ASSERT_GE(master, 0);
  std::filesystem::remove(name);
  std::filesystem::create_symlink(second, name);
  ASSERT_TRUE(RunLinkPasses([&] { return link_->BytesWaiting() >= 0 && link_->IsUp(); }, 5));
  TncSendLine(*app_, "?ZOLT?");
  const std::string got = Receive(master, "?ZOLT?\r");
  EXPECT_EQ(got.rfind("\x03\rEcho off\r", 0), 0u) << got;
  EXPECT_NE(got.find("conv\r?ZOLT?\r"), std::string::npos) << got;
  EXPECT_EQ(Notice(), "");
  close(master);
  std::filesystem::remove(name);
}

// A serial TNC that stops reading while messages to the operator keep
// arriving, each answered with an acknowledgement: the program goes on, and
// a key is answered within a second.
// D-13
TEST_F(LinkRecoveryTest, KeysAreAnsweredWithinASecondWhileTheTncStopsReading) {
  std::string path;
  const int master = NewPty(&path);
  ASSERT_GE(master, 0);
  if (!Start(path)) {
    close(master);
    GTEST_SKIP() << "no window";
  }
  // The TNC takes nothing more: the driver's buffer towards it is kept full
  // (any room that opens is taken at once).
  const int filler = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string junk(4096, 'j');
  while (write(filler, junk.data(), junk.size()) > 0) {
  }

  std::atomic<bool> stop{false};
  std::thread flood([&] {
    for (int i = 0; !stop; ++i) {
      while (write(filler, junk.data(), 64) > 0) {
      }
      const std::string line = "K" + std::to_string(i % 10) + "ABC>ZOLT:N0CALL   :flood " + std::to_string(i) + "{" +
                               std::to_string(i % 10) + "\r";
      if (write(master, line.data(), line.size()) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  double pushed = 0, answered = 0;
  const double start = Seconds();
  while (Seconds() - start < 6 && !answered) {
    if (!pushed && Seconds() - start > 2) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      std::strcpy(event.text.text, "`");
      SDL_PushEvent(&event);
      pushed = Seconds();
    }
    MainLoopPass(*app_);
    if (pushed && app_->st.LastKey == "`") answered = Seconds();
  }
  stop = true;
  flood.join();
  close(filler);
  ASSERT_GT(pushed, 0);
  ASSERT_GT(answered, 0) << "the key was not answered within " << Seconds() - pushed << " s";
  EXPECT_LT(answered - pushed, 1.0);
  // The acknowledgements met a full device and wait in its queue; once the
  // queue overflows, that is reported and the oldest are dropped.
  EXPECT_GT(app_->st.InMessageCount, 0);
  EXPECT_GT(link_->Unsent(), 0u);
  if (link_->DroppedTexts() > 0) {
    EXPECT_EQ(app_->st.LastError, 57);
  }
  close(master);
}

}  // namespace
}  // namespace zolt
