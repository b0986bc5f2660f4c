// The TNC's device and speed at the first start and at Ctrl-C A: the
// devices offered, a device typed, the choice kept for the next start, a
// device that cannot be opened offered again, and a baud answer no serial
// port takes asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

// D-135
TEST(FirstStartBaud, ARateNoSerialPortTakesIsAskedAgain) {
  struct Case {
    const char* name;
    std::string answers;  // at the baud question, each ended by Enter
    std::string baud;     // BaudText at the end
  };
  const std::vector<Case> cases = {
      {"letters", "\"fast\" Enter \"4800\" Enter", "4800"},
      {"zero", "\"0\" Enter Enter", "9600"},
      {"no_such_rate", "\"12345\" Enter \"19200\" Enter", "19200"},
      {"negative", "\"-9600\" Enter \"1200\" Enter", "1200"},
      // The port opens at the number the answer starts with.
      {"rate_and_word_kept_as_typed", "\"9600 baud\" Enter", "9600 baud"},
      {"typed_rate", "\"1200\" Enter", "1200"},
      {"leading_zero_kept_as_typed", "\"04800\" Enter", "04800"},
      {"empty", "Enter", "9600"},
  };
  for (const Case& c : cases) {
    ScenarioRun run = RunScenarioText(
        "start\nkey \"n0call\" Enter Enter\nsnap first\nkey " + c.answers + "\nsnap band\nkey Enter\nwait 2\nstate s\n",
        std::string("baud_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(run.State("s").at("BaudText"), c.baud) << c.name;
    EXPECT_EQ(Row(run.Snap("first"), 23), "TNC baud rate (9600)?") << c.name;
    // The band question follows only once a rate is taken.
    EXPECT_EQ(Row(run.Snap("band"), 23), "Band HF or VHF (VHF)?") << c.name;
  }
}

// D-135
TEST(FirstStartBaud, TheRefusalIsToldAndTheQuestionStandsAgain) {
  ScenarioRun run =
      RunScenarioText("start\nkey \"n0call\" Enter Enter \"fast\" Enter\nsnap again\nstate again\n", "baud_told");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto again = run.Snap("again");
  EXPECT_EQ(Row(again, 22), "No serial port takes fast baud: 1200, 4800, 9600, 19200 ...");
  EXPECT_EQ(Row(again, 23), "TNC baud rate (9600)?");
  EXPECT_EQ(run.State("again").at("BaudText"), "9600");
}

// A folder standing for /dev with these device files.
std::string FakeDev(const std::string& name, const std::vector<std::string>& files) {
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-dev" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const std::string& file : files) {
    std::filesystem::create_directories((dir / file).parent_path());
    std::ofstream(dir / file).put('\n');
  }
  return dir.string();
}

ScenarioOptions WithDev(const std::string& dev, bool keep_dir = false) {
  ScenarioOptions how;
  how.dev_dir = dev;
  how.keep_dir = keep_dir;
  return how;
}

bool Sent(const ScenarioRun& run, const std::string& line) {
  const auto tx = run.TxLines();
  return std::find(tx.begin(), tx.end(), line) != tx.end();
}

const std::vector<std::string> kMachine = {"ttyS0", "ttyUSB0", "ttyACM0", "serial/by-id/usb-Acme_TNC-if00-port0"};

// D-136
TEST(TncDevice, TheQuestionListsTheMachinesDevicesUnderItsOwnPrompt) {
  ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter\nsnap port\n", "device_list",
                                    WithDev(FakeDev("device_list", kMachine)));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto port = run.Snap("port");
  const std::vector<std::string> rows = {
      " The TNC's device (Enter for 1):",
      "  1   COM1: /dev/ttyS0",
      "  2   COM2: /dev/ttyS1",
      "  3   /dev/serial/by-id/usb-Acme_TNC-if00-port0",
      "  4   /dev/ttyUSB0",
      "  5   /dev/ttyACM0",
      "  6   sim  the built-in TNC simulator",
      " or type one: /dev/..., tcp:HOST:PORT, kiss-tcp:HOST:PORT, kiss:DEVICE[@BAUD]",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Row(port, static_cast<int>(3 + i)), rows[i]) << i;
  EXPECT_EQ(Row(port, 23), "Serial port (COM1 is default, 2 if COM2)?");
  // The title gives way to the list; row 2's notice stays.
  EXPECT_EQ(Row(port, 15), "");
  EXPECT_NE(Row(port, 2).find("\\CFIG108.ZOL-NotFound"), std::string::npos);
}

// More devices than the rows above the notice row hold: the list is cut,
// the simulator and the device forms stay in sight, and the numbers stay
// those of the whole list.
TEST(TncDevice, AMachineWithManyDevicesGetsACutList) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("ttyUSB" + std::to_string(i));
  ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter\nsnap port\nkey \"32\" Enter\nwait 1\nstate s\n",
                                    "device_many", WithDev(FakeDev("device_many", many)));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto port = run.Snap("port");
  EXPECT_EQ(Row(port, 6), "  3   /dev/ttyUSB0");
  EXPECT_EQ(Row(port, 18), "  15  /dev/ttyUSB12");
  EXPECT_EQ(Row(port, 19), "   ... 17 more devices: type the path");
  EXPECT_EQ(Row(port, 20), "  33  sim  the built-in TNC simulator");
  EXPECT_EQ(Row(port, 21), " or type one: /dev/..., tcp:HOST:PORT, kiss-tcp:HOST:PORT, kiss:DEVICE[@BAUD]");
  EXPECT_EQ(Row(port, 22), "");
  EXPECT_EQ(run.State("s").at("PortDevice"), "/dev/ttyUSB29");
}

// D-136
TEST(TncDevice, TheAnswersChooseTheDeviceAndTheBaudQuestionOnlyForASerialOne) {
  struct Case {
    const char* name;
    std::string answer;  // at the port question, with its Enter
    std::string port;    // PortName
    std::string device;  // what it stands for
    bool baud_asked;
  };
  const std::vector<Case> cases = {
      {"enter_keeps_com1", "Enter", "COM1:", "/dev/ttyS0", true},
      {"one", "\"1\" Enter", "COM1:", "/dev/ttyS0", true},
      {"two", "\"2\" Enter", "COM2:", "/dev/ttyS1", true},
      {"listed_by_id", "\"3\" Enter", "COM1:", "/dev/serial/by-id/usb-Acme_TNC-if00-port0", true},
      {"listed_usb", "\"4\" Enter", "COM1:", "/dev/ttyUSB0", true},
      {"listed_sim", "\"6\" Enter", "COM1:", "sim", false},
      {"typed_path", "\"/dev/ttyACM0\" Enter", "COM1:", "/dev/ttyACM0", true},
      {"typed_tcp", "\"tcp:tnc.local:8001\" Enter", "COM1:", "tcp:tnc.local:8001", false},
      {"typed_kiss", "\"kiss:/dev/ttyUSB0@1200\" Enter", "COM1:", "kiss:/dev/ttyUSB0@1200", false},
      {"typed_kiss_tcp", "\"KISS-TCP:127.0.0.1:8001\" Enter", "COM1:", "kiss-tcp:127.0.0.1:8001", false},
      // Any other answer selects COM1, as before.
      {"com2_text", "\"COM2\" Enter", "COM1:", "/dev/ttyS0", true},
      // Refused and asked again: a number the list does not have, a device
      // text that cannot name one.
      {"out_of_list", "\"7\" Enter \"4\" Enter", "COM1:", "/dev/ttyUSB0", true},
      {"bad_tcp", "\"tcp:tnc.local\" Enter \"2\" Enter", "COM2:", "/dev/ttyS1", true},
  };
  const std::string dev = FakeDev("device_answers", kMachine);
  for (const Case& c : cases) {
    ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter " + c.answer + "\nsnap next\n" +
                                          (c.baud_asked ? "key Enter\n" : "") + "key Enter\nwait 2\nstate s\n",
                                      std::string("device_") + c.name, WithDev(dev));
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(Row(run.Snap("next"), 23), c.baud_asked ? "TNC baud rate (9600)?" : "Band HF or VHF (VHF)?") << c.name;
    const auto state = run.State("s");
    EXPECT_EQ(state.at("PortName"), c.port) << c.name;
    EXPECT_EQ(state.at("PortDevice"), c.device) << c.name;
    EXPECT_EQ(state.at("BaudText"), "9600") << c.name;
    // The choice is kept beside the configuration, which keeps its port name.
    EXPECT_EQ(run.ReadFile("PORTS.ZOL"), c.port + " " + c.device + "\r\n") << c.name;
    EXPECT_EQ(run.ReadFile("CFIG108.ZOL").find(c.port + "\r\nTNC\r\n9600\r\n"), 59u) << c.name;
  }
}

// D-136
TEST(TncDevice, ARefusedAnswerIsToldOnRow22) {
  struct Case {
    const char* answer;
    const char* told;
  };
  const std::vector<Case> cases = {
      {"7", "No device 7 in the list: 1 to 6, or type one"},
      {"tcp:tnc.local", "tcp:tnc.local: tcp:HOST:PORT needs a host and a port number"},
  };
  const std::string dev = FakeDev("device_refused", kMachine);
  for (const Case& c : cases) {
    ScenarioRun run =
        RunScenarioText(std::string("start\nkey \"n0call\" Enter \"") + c.answer + "\" Enter\nsnap again\n",
                        "device_refused", WithDev(dev));
    ASSERT_EQ(run.status, 0) << c.answer << run.errors;
    EXPECT_EQ(Row(run.Snap("again"), 22), c.told) << c.answer;
    EXPECT_EQ(Row(run.Snap("again"), 23), "Serial port (COM1 is default, 2 if COM2)?") << c.answer;
  }
}

// D-136
TEST(TncDevice, TheDeviceChosenAtTheFirstStartIsUsedByTheNextStart) {
  const std::string dev = FakeDev("device_kept", kMachine);
  ScenarioRun first = RunScenarioText("start\nkey \"n0call\" Enter \"4\" Enter \"4800\" Enter Enter\nwait 2\nstate s\n",
                                      "device_kept", WithDev(dev));
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.State("s").at("PortDevice"), "/dev/ttyUSB0");

  ScenarioRun second = RunScenarioText("start\nwait 2\nsnap s\nstate s\n", "device_kept", WithDev(dev, true));
  ASSERT_EQ(second.status, 0) << second.errors;
  const auto state = second.State("s");
  EXPECT_EQ(state.at("PortName"), "COM1:");
  EXPECT_EQ(state.at("PortDevice"), "/dev/ttyUSB0");
  EXPECT_EQ(state.at("BaudText"), "4800");
  // Opened and initialised, with no question asked.
  EXPECT_TRUE(Sent(second, "MYCALL N0CALL\\r"));
  EXPECT_TRUE(Sent(second, "?ZOLT?\\r"));
  EXPECT_EQ(Row(second.Snap("s"), 23).find("?"), std::string::npos) << Row(second.Snap("s"), 23);
}

// D-137
TEST(TncDevice, ADeviceThatCannotBeOpenedIsNamedAndTheChoiceOfferedAgain) {
  // No ttyS0 on this machine: Enter at the port question keeps a COM1 that
  // is not there.
  const std::string dev = FakeDev("device_missing", {"ttyUSB0"});
  testing::internal::CaptureStderr();
  ScenarioRun run = RunScenarioText(
      "start\nkey \"n0call\" Enter Enter Enter Enter\nwait 2\nsnap failed\nstate failed\n"
      "key \"3\" Enter Enter\nwait 2\nsnap opened\nstate opened\n",
      "device_missing", WithDev(dev));
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto failed = run.Snap("failed");
  EXPECT_EQ(Row(failed, 22), "Cannot open COM1: /dev/ttyS0: No such file or directory  (Esc quits)");
  EXPECT_EQ(Row(failed, 23), "Serial port (COM1 is default, 2 if COM2)?");
  EXPECT_EQ(Row(failed, 6), "  3   /dev/ttyUSB0");
  EXPECT_NE(err.find("zolt: Cannot open COM1: /dev/ttyS0: No such file or directory\n"), std::string::npos) << err;
  EXPECT_EQ(run.State("failed").at("PortDevice"), "/dev/ttyS0");
  // The device chosen again is opened and kept, as the first start keeps
  // its answers; the map comes back with the home prompt.
  EXPECT_EQ(run.State("opened").at("PortDevice"), "/dev/ttyUSB0");
  EXPECT_TRUE(Sent(run, "?ZOLT?\\r"));
  EXPECT_EQ(run.ReadFile("PORTS.ZOL"), "COM1: /dev/ttyUSB0\r\n");
  EXPECT_EQ(Row(run.Snap("opened"), 3).substr(50), "Move cursor to your  QTH with");
}

// D-137
TEST(TncDevice, EscapeAtTheChoiceOfferedAgainEndsTheProgram) {
  const std::string dev = FakeDev("device_escape", {});
  ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter Enter Enter Enter\nwait 2\nkey Esc\nwait 2\n",
                                    "device_escape", WithDev(dev));
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_FALSE(run.HasFile("BACKUP.BK"));
}

// A configuration's device that is gone is offered again too; the new
// choice is the operator's to save.
TEST(TncDevice, AConfigurationsDeviceThatIsGoneIsOfferedAgainAndKeptOnlyByCtrlCS) {
  const std::string dev = FakeDev("device_gone", {"ttyACM0"});
  ScenarioRun run = RunScenarioText(ConfigScript() + "file \\PORTS.ZOL\nCOM1: /dev/ttyUSB0\nend\n" +
                                        "start\nwait 2\nsnap failed\nkey \"3\" Enter Enter\nwait 2\nstate chosen\n"
                                        "key \"q\"\nwait 1\nsnap quit\nkey Enter\nwait 1\n"
                                        "key Ctrl-C \"s\" Enter\nwait 1\n",
                                    "device_gone", WithDev(dev));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("failed"), 22), "Cannot open COM1: /dev/ttyUSB0: No such file or directory  (Esc quits)");
  EXPECT_EQ(run.State("chosen").at("PortDevice"), "/dev/ttyACM0");
  EXPECT_EQ(Row(run.Snap("quit"), 12), "Settings not saved in \\CFIG108.ZOL: go back and use CTRL-C S to keep them.");
  EXPECT_EQ(run.ReadFile("PORTS.ZOL"), "COM1: /dev/ttyACM0\r\n");
}

// A device file that is there when the configuration is not (the
// operator removed CFIG108.ZOL) is the operator's: its device is offered as
// COM1:, a new choice is not written over it, and the quit screen says so.
TEST(TncDevice, AFirstStartLeavesADeviceFileThatIsThere) {
  const std::string dev = FakeDev("device_file_there", kMachine);
  ScenarioRun run = RunScenarioText(
      "file \\PORTS.ZOL\nCOM1: /dev/ttyACM0\nend\nstart\nkey \"n0call\" Enter\nsnap port\n"
      "key \"4\" Enter Enter Enter\nwait 2\nstate s\nkey \"q\"\nwait 1\nsnap quit\n",
      "device_file_there", WithDev(dev));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("port"), 4), "  1   COM1: /dev/ttyACM0");
  EXPECT_EQ(run.State("s").at("PortDevice"), "/dev/ttyUSB0");
  EXPECT_EQ(run.ReadFile("PORTS.ZOL"), "COM1: /dev/ttyACM0\r\n");
  EXPECT_TRUE(run.HasFile("CFIG108.ZOL"));
  EXPECT_EQ(Row(run.Snap("quit"), 12), "Settings not saved in \\CFIG108.ZOL: go back and use CTRL-C S to keep them.");
}

// D-136
TEST(TncDevice, CtrlCAChoosesTheDeviceForTheNextStartAndSKeepsIt) {
  const std::string dev = FakeDev("device_alter", kMachine);
  ScenarioRun run = RunScenarioText(ConfigScript() + "start\nwait 2\nkey Ctrl-C \"a\" Enter\nwait 1\n" +
                                        "key \"n0call\" Enter\nwait 1\nsnap list\n"
                                        "key \"tcp:tnc.local:8001\" Enter Enter\nwait 1\n"
                                        "state altered\nkey Ctrl-C \"s\" Enter\nwait 1\n",
                                    "device_alter", WithDev(dev));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("list"), 8), "  5   /dev/ttyACM0");
  EXPECT_EQ(run.State("altered").at("PortDevice"), "tcp:tnc.local:8001");
  EXPECT_EQ(run.ReadFile("PORTS.ZOL"), "COM1: tcp:tnc.local:8001\r\n");
  EXPECT_EQ(run.ReadFile("CFIG108.ZOL").find("COM1:\r\n"), 59u);
}

}  // namespace
}  // namespace zolt
