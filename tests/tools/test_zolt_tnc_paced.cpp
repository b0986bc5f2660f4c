// ZOLT on a pseudo-terminal against zolt-tnc at a TNC-2 firmware's pace, on
// the desktop platform's real clock and wait service: the list and a beacon
// visit right behind it put nothing on the air but the beacon.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/desktop/desktop.h"
#include "tnc/control.h"

#include "support/processes.h"

namespace zolt {
namespace {

TEST(ZoltTncPaced, TheListAndAVisitRightBehindItSendNoCommandOnTheAir) {
  const std::string program = std::string(ZOLT_BINARY_DIR) + "/zolt-tnc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "zolt-tnc is not built in " << ZOLT_BINARY_DIR;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);

  const std::filesystem::path log = std::filesystem::path(ZOLT_BINARY_DIR) / "unit-out" / "zolt_tnc_paced.log";
  std::filesystem::create_directories(log.parent_path());
  pid_t child = -1;
  const std::string path = StartZoltTnc({"--pty", "--pace", "tnc2", "--verbose"}, log.string(), &child);
  ASSERT_GE(child, 0);
  ASSERT_FALSE(path.empty());

  {
    DesktopOptions options;
    options.devices.com1 = path;
    options.sound = false;
    std::string why;
    std::unique_ptr<DesktopPlatform> platform = DesktopPlatform::Create(options, &why);
    if (!platform) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
      GTEST_SKIP() << "no window: " << why;
    }
    platform->EnterMode(VideoMode::Ega);
    auto app = std::make_unique<App>(*platform);
    InitState(app->st, "EGA", false);
    State& st = app->st;
    st.LinkType = "TNC";
    st.MyCall = "N0ZLT    ";
    st.MyCallTrimmed = "N0ZLT";
    st.ViaPath = "RELAY";
    st.NextBeaconTime = 1e9f;  // the visit below is the only one
    ASSERT_NE(platform->OpenPort(1, "COM1:", 9600, &why), nullptr) << why;
    InitTnc(*app, "RELAY");
    TncCommandVisit(*app);
    TncSendLine(*app, "@151430/hello");
    // Long enough for the TNC to take everything it was sent.
    platform->Wait(3, kWakeOnTime);
    app.reset();
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);

  // zolt-tnc logs every frame it sends as "zolt-tnc: [pty] SRC>DEST:text".
  std::vector<std::string> frames;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("[pty] ");
    if (at != std::string::npos) frames.push_back(line.substr(at + 6));
  }
  EXPECT_EQ(frames, std::vector<std::string>{"N0ZLT>ZOLT,RELAY:@151430/hello"});
}

}  // namespace
}  // namespace zolt
