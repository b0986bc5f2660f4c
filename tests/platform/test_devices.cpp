// The devices offered for the TNC: the serial devices found in a /dev
// folder, the device texts an operator may type, and what a port name
// stands for when the configuration and the command line both name one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/platform_base.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

// Builds a stand-alone folder under the build directory, emptied first so that a former run leaves
// nothing to be listed. The entries are plain files holding one newline, so the tests can only
// tell devices apart by their names.
fs::path FakeDev(const std::string& name, const std::vector<std::string>& files) {
  const fs::path dir = fs::path(ZOLT_BINARY_DIR) / "devices-test" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const std::string& file : files) {
    // A name may hold folders of its own, as serial/by-id/usb-Zeta-port0 does, and an ofstream
    // does not make missing folders.
    fs::create_directories((dir / file).parent_path());
    std::ofstream(dir / file).put('\n');
  }
  return dir;
}

TEST(SerialDevices, StableNamesFirstThenEachKindInTheOrderOfItsNumbers) {
  // Created out of order and mixed with names that must not be offered: ttyS0 and ttyS1, the
  // by-path link name, and ttyUSB and tty, which carry no number.
  const fs::path dev = FakeDev("listed", {"ttyUSB10", "ttyUSB2", "ttyUSB0", "rfcomm0", "ttyACM1", "ttyACM0", "ttyS0",
                                          "ttyS1", "null", "tty", "ttyUSB", "console", "serial/by-id/usb-Zeta-port0",
                                          "serial/by-id/usb-Alpha-if00-port0", "serial/by-path/pci-0:1.0-port0"});
  // Numbers compare as numbers: as text, ttyUSB10 would come before ttyUSB2. The paths begin with
  // /dev although another folder was read, because that is the prefix shown when no second
  // argument is given.
  const std::vector<std::string> expected = {
      "/dev/serial/by-id/usb-Alpha-if00-port0",
      "/dev/serial/by-id/usb-Zeta-port0",
      "/dev/ttyUSB0",
      "/dev/ttyUSB2",
      "/dev/ttyUSB10",
      "/dev/ttyACM0",
      "/dev/ttyACM1",
      "/dev/rfcomm0",
  };
  EXPECT_EQ(ListSerialDevices(dev.string()), expected);
  // Shown under the folder the list stands for.
  EXPECT_EQ(ListSerialDevices(FakeDev("shown", {"ttyACM0"}).string(), "/x"), std::vector<std::string>{"/x/ttyACM0"});
}

TEST(SerialDevices, NoFolderOrAnEmptyOneListsNothing) {
  EXPECT_TRUE(ListSerialDevices("").empty());
  EXPECT_TRUE(ListSerialDevices((fs::path(ZOLT_BINARY_DIR) / "devices-test" / "missing").string()).empty());
  // A ttyS0 standing alone is still left out; it is not offered for want of something better.
  EXPECT_TRUE(ListSerialDevices(FakeDev("none", {"ttyS0", "null"}).string()).empty());
}

TEST(DeviceTexts, WhatIsTakenAsADeviceAndWhetherItCanNameOne) {
  struct Case {
    const char* answer;
    bool device;       // taken as a device text
    const char* text;  // as taken
    bool usable;       // CheckDeviceText
    bool serial;       // the baud rate applies
  };
  // Only the word before the first colon is put in small letters: TCP:Host:8001 becomes
  // tcp:Host:8001. A text can be taken as a device and still be unusable, as tcp:host is without a
  // port. The kiss: form carries its own rate after the @, so the baud rate does not apply to it.
  const std::vector<Case> cases = {
      {"/dev/ttyUSB0", true, "/dev/ttyUSB0", true, true},
      {"sim", true, "sim", true, false},
      {"SIM", true, "sim", true, false},
      {"sim:channel.scn", true, "sim:channel.scn", true, false},
      {"sim:", true, "sim:", false, false},
      {"tcp:192.168.1.20:8001", true, "tcp:192.168.1.20:8001", true, false},
      {"TCP:Host:8001", true, "tcp:Host:8001", true, false},
      {"tcp:host", true, "tcp:host", false, false},
      {"tcp::8001", true, "tcp::8001", false, false},
      {"tcp:host:port", true, "tcp:host:port", false, false},
      {"kiss-tcp:127.0.0.1:8001", true, "kiss-tcp:127.0.0.1:8001", true, false},
      {"kiss:/dev/rfcomm0@1200", true, "kiss:/dev/rfcomm0@1200", true, false},
      {"kiss:/dev/rfcomm0@12345", true, "kiss:/dev/rfcomm0@12345", false, false},
      {"COM2", false, "", true, true},
      {"ttyUSB0", false, "", true, true},
      {"", false, "", true, true},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(LooksLikeDevice(c.answer, &text), c.device) << c.answer;
    // For an answer that is not a device text only the refusal is checked; the remaining columns
    // of its row are not read.
    if (!c.device) continue;
    EXPECT_EQ(text, c.text) << c.answer;
    std::string why;
    EXPECT_EQ(CheckDeviceText(text, &why), c.usable) << c.answer;
    // A reason is given exactly when the text is refused.
    EXPECT_EQ(why.empty(), c.usable) << c.answer << ": " << why;
    EXPECT_EQ(IsSerialDevice(text), c.serial) << c.answer;
  }
}

// The platform services a port mapping needs, and nothing more.
class PortsOnly : public PlatformBase {
 public:
  // The overrides below do nothing or return fixed values, so what the tests see comes from the
  // inherited port mapping.
  explicit PortsOnly(PortDevices devices) : PlatformBase(std::move(devices), Files(".", ".", {}), 1) {}
  bool EnterMode(VideoMode) override { return true; }
  std::string ReadKey() override { return {}; }
  bool KeyWaiting() override { return false; }
  double Clock() override { return 0; }
  std::string DateText() override { return "01-01-2027"; }
  std::string TimeText() override { return "00:00:00"; }
  double Monotonic() override { return 0; }
  void Wait(double, unsigned) override {}
  void Tone(double, double) override {}
  void Bell() override {}
};

TEST(PortDevices, TheCommandLineOutranksTheConfigurationAndTheOperatorOutranksBoth) {
  PortDevices given;
  given.com1 = "/dev/ttyUSB3";
  // Marks com1 as named on the command line, which is what makes the configured ttyUSB0 below lose
  // to ttyUSB3. COM2 has no such mark, so the configuration sets it.
  given.com1_given = true;
  PortsOnly pf(given);
  pf.SetDevice("COM1:", "/dev/ttyUSB0", true);
  pf.SetDevice("COM2:", "tcp:host:8001", true);
  EXPECT_EQ(pf.DeviceFor("COM1:"), "/dev/ttyUSB3");
  EXPECT_EQ(pf.DeviceFor("COM2:"), "tcp:host:8001");
  // A choice made at the questions holds over --com1 for this run.
  pf.SetDevice("com1:", "sim", false);
  // The choice was made for "com1:" and is found under "COM1:", so port names match whatever their
  // case. The false passed with it is what lets it win over the command line.
  EXPECT_EQ(pf.DeviceFor("COM1:"), "sim");
  // Names that are not ports change nothing.
  pf.SetDevice("LPT1:", "/dev/lp0", false);
  EXPECT_EQ(pf.DeviceFor("COM1:"), "sim");
  EXPECT_EQ(pf.DeviceFor("COM2:"), "tcp:host:8001");
}

// D-25
TEST(PortDevices, TheMachinesSerialDevicesComeFromThePlatformsFolder) {
  PortDevices devices;
  devices.dev_dir = FakeDev("platform", {"ttyACM0", "ttyS0"}).string();
  EXPECT_EQ(PortsOnly(devices).SerialDevices(), std::vector<std::string>{"/dev/ttyACM0"});
  // An empty folder name lists nothing; it does not fall back to the machine's real /dev.
  devices.dev_dir.clear();
  EXPECT_TRUE(PortsOnly(devices).SerialDevices().empty());
}

}  // namespace
}  // namespace zolt
