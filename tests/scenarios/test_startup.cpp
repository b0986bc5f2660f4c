// A new operator's first start, a start from a configuration file, and the
// display fall-back, end to end through the scenario runner.
#include <gtest/gtest.h>

#include "support/png_read.h"
#include "support/scenario.h"

namespace zolt {
namespace {

constexpr uint32_t kLightCyan = 0x55FFFF;
constexpr uint32_t kLightRed = 0xFF5555;
constexpr uint32_t kYellow = 0xFFFF55;

// Byte 3 brings the prompt at once: no carriage return follows it.
const std::vector<std::string> kInitVhf = {
    "\\x03",       "Echo off\\r",   "MRPT off\\r",     "FLow off\\r",
    "MCOM off\\r", "MSTamp off\\r", "SCReenln 0\\r", "PAClen 0\\r", "MYCALL N0CALL\\r",
    "HEaderln off\\r", "UN ZOLT via RELAY\\r",
    "DIGi on\\r",  "LFadd off\\r",  "AUTOLF off\\r", "B E 0\\r",        "MYA RELAY\\r",
    "conv\\r",     "?ZOLT?\\r",
};

std::string FromColumn(const std::string& row, int col) {
  return row.size() >= static_cast<size_t>(col) ? row.substr(static_cast<size_t>(col - 1)) : "";
}

TEST(FirstStart, AsksTheFourQuestionsAndInitialisesTheTnc) {
  ScenarioRun run = RunScenarioText(
      "start\n"
      "snap callsign\n"
      "key \"n0call\" Enter\n"
      "snap port\n"
      "key Enter\n"
      "key Enter\n"
      "key Enter\n"
      "wait 2\n"
      "snap map\n"
      "state map\n",
      "first_start");
  ASSERT_EQ(run.status, 0) << run.errors;

  const auto callsign = run.Snap("callsign");
  EXPECT_EQ(Row(callsign, 23), "Enter your  CALLSIGN or USERID ?");
  EXPECT_EQ(FromColumn(Row(callsign, 2), 60), "\\CFIG108.ZOL-NotFound");
  EXPECT_EQ(Row(run.Snap("port"), 23), "Serial port (COM1 is default, 2 if COM2)?");

  EXPECT_EQ(run.TxLines(), kInitVhf);

  const auto state = run.State("map");
  EXPECT_EQ(state.at("MyCall"), "N0CALL   ");
  EXPECT_EQ(state.at("MyCallTrimmed"), "N0CALL");
  EXPECT_EQ(state.at("PortName"), "COM1:");
  EXPECT_EQ(state.at("BaudText"), "9600");
  EXPECT_EQ(state.at("HfBand"), "0");
  EXPECT_EQ(state.at("OwnPositionUnset"), "-1");
  EXPECT_EQ(state.at("LastError"), "0");
  EXPECT_EQ(state.at("CurrentScreen"), "MAP");
  EXPECT_EQ(state.at("LatestList[0]"), "N0CALL    151430 @151430/ZOLT 1.14 on line.");
  EXPECT_EQ(state.at("PositList[0]"), "N0CALL    151430 +151430/0000.00N/00000.00W/Default Posit");
  EXPECT_EQ(state.at("OutMessages[1]"), "NONE     :no outgoing msgs pending.");
  // The first beacon and position are due 20 seconds after the start.
  EXPECT_EQ(state.at("NextBeaconTime"), "52220");
  EXPECT_EQ(state.at("NextPositTime"), "52220");

  const auto map = run.Snap("map");
  EXPECT_EQ(Row(map, 23), "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.map file **");
  EXPECT_EQ(Row(map, 24), "** Use text editor to customize these lines to your prefered area and range. **");
  EXPECT_EQ(Row(map, 25).substr(0, 24), "*****  Hit H for Help...");
  const Picture pic = ReadPicture(run.dir + "/map.png");
  ASSERT_EQ(pic.height, 350);
  EXPECT_EQ(pic.At(0, 22 * 14), kYellow);  // the map-default box
  EXPECT_EQ(pic.At(630, 24 * 14 - 1), kYellow);
}

TEST(FirstStart, AnswersEdgeCases) {
  struct Case {
    const char* name;
    std::string keys;
    std::string call, port, baud, hf;
  };
  const std::vector<Case> cases = {
      // A callsign under 3 characters is asked again; lower case is stored upper.
      {"short_call", "key \"ab\" Enter \"w1aw\" Enter Enter Enter Enter\n", "W1AW     ", "COM1:", "9600", "0"},
      {"com2", "key \"n0call\" Enter \"2\" Enter \"4800\" Enter \"hf\" Enter\n", "N0CALL   ", "COM2:", "4800", "-1"},
      {"com2_text", "key \"n0call\" Enter \"COM2\" Enter Enter \"VHF\" Enter\n", "N0CALL   ", "COM1:", "9600", "0"},
      {"v_band", "key \"n0call\" Enter \" 2 \" Enter Enter \"v\" Enter\n", "N0CALL   ", "COM2:", "9600", "0"},
      {"long_call", "key \"abcdefghijkl\" Enter Enter Enter \"H\" Enter\n", "ABCDEFGHI", "COM1:", "9600", "-1"},
  };
  for (const Case& c : cases) {
    ScenarioRun run = RunScenarioText("start\n" + c.keys + "wait 2\nstate s\n", std::string("answers_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    const auto state = run.State("s");
    EXPECT_EQ(state.at("MyCall"), c.call) << c.name;
    EXPECT_EQ(state.at("PortName"), c.port) << c.name;
    EXPECT_EQ(state.at("BaudText"), c.baud) << c.name;
    EXPECT_EQ(state.at("HfBand"), c.hf) << c.name;
  }
}

TEST(FirstStart, HfSendsItsThreeCommandsBeforeTheAlias) {
  ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter Enter Enter \"hf\" Enter\nwait 2\n", "first_start_hf");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> expected = kInitVhf;
  const auto alias = std::find(expected.begin(), expected.end(), "MYA RELAY\\r");
  expected.insert(alias, {"MAX 1\\r", "AX25 off\\r", "TXD 50\\r"});
  EXPECT_EQ(run.TxLines(), expected);
  // The 0.05 s pauses: 20 of them on HF before the query goes out.
  const std::string log = run.TxLog();
  EXPECT_NE(log.find("14:30:01.00|?ZOLT?\\r"), std::string::npos) << log;
}

TEST(FirstStart, TitleAndPromptOnEgaAndCga) {
  struct Case {
    const char* display;
    int height;
    int char_height;
    double text_scale;
  };
  for (const Case& c : {Case{"ega", 350, 14, 1.0}, Case{"cga", 200, 8, 0.5714286}}) {
    ScenarioRun run =
        RunScenarioText(std::string("display ") + c.display + "\nstart\nsnap q\n", std::string("title_") + c.display);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Picture pic = ReadPicture(run.dir + "/q.png");
    ASSERT_EQ(pic.height, c.height) << c.display;
    // The Z's top stroke 20 pixels down, unscaled; its right-hand stroke
    // down to 22 x the text scale + 20.
    EXPECT_EQ(pic.At(170, 20), kLightCyan) << c.display;
    EXPECT_EQ(pic.At(230, static_cast<int>(20 + 10 * c.text_scale)), kLightCyan) << c.display;
    // The red frame around rows 15 and 16, and the prompt box around row 23.
    EXPECT_EQ(pic.At(17, static_cast<int>(176 * c.text_scale + 0.5)), kLightRed) << c.display;
    EXPECT_EQ(pic.At(0, 22 * c.char_height - 1), kLightCyan) << c.display;
    EXPECT_EQ(pic.At(639, 23 * c.char_height), kLightCyan) << c.display;
    const auto text = run.Snap("q");
    EXPECT_EQ(Row(text, 15), "       Z O N E   O B S E R V E R   O F   L O C A L   T R A F F I C");
    EXPECT_EQ(Row(text, 16), "                                   Version 1.14");
  }
}

TEST(Startup, DisplayThatRefusesEgaFallsBackToCga) {
  for (const char* display : {"cga", "mono"}) {
    ScenarioRun run = RunScenarioText(std::string("display ") + display +
                                          "\nstart\nkey \"n0call\" Enter Enter Enter Enter\nwait 2\nsnap s\nstate s\n",
                                      std::string("fallback_") + display);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.State("s").at("DisplayType"), "CGA");
    const Picture pic = ReadPicture(run.dir + "/s.png");
    ASSERT_EQ(pic.height, 200);
    // The map-default box of the first start at the CGA rows 23 and 24.
    const uint32_t box = std::string(display) == "mono" ? 0xFFFFFF : kYellow;
    EXPECT_EQ(pic.At(0, 22 * 8), box) << display;
    EXPECT_EQ(pic.At(630, 24 * 8 - 1), box) << display;
  }
}

const char* kConfig =
    "file \\CFIG108.ZOL\n"
    "W1AW      010000 +010000/4138.00N/07243.00W/Newington\n"
    "COM1:\n"
    "TNC\n"
    "4800\n"
    " 0 \n"
    " 41.6 \n"
    " 72.7 \n"
    " 32 \n"
    "\n"
    "\n"
    "WIDE1-1,WIDE2-1\n"
    "\n"
    " 0 \n"
    "end\n";

TEST(Startup, ConfigurationFileSkipsTheQuestions) {
  ScenarioRun run = RunScenarioText(std::string(kConfig) + "start\nwait 2\nstate s\n", "config_start");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("s");
  EXPECT_EQ(state.at("MyCall"), "W1AW     ");
  EXPECT_EQ(state.at("MyCallTrimmed"), "W1AW");
  EXPECT_EQ(state.at("BaudText"), "4800");
  EXPECT_EQ(state.at("ViaPath"), "WIDE1-1,WIDE2-1");
  EXPECT_EQ(state.at("MapCenterLat"), "41.6");
  EXPECT_EQ(state.at("ViewRange"), "32");
  EXPECT_EQ(state.at("OwnPositionUnset"), "0");
  // The record's time stamp is refreshed on loading; the beacon line carries
  // the call from the file.
  EXPECT_EQ(state.at("PositList[0]"), "W1AW      151430 +010000/4138.00N/07243.00W/Newington");
  EXPECT_EQ(state.at("LatestList[0]"), "W1AW      151430 @151430/ZOLT 1.14 on line.");
  const auto tx = run.TxLines();
  EXPECT_NE(std::find(tx.begin(), tx.end(), "UN ZOLT via WIDE1-1,WIDE2-1\\r"), tx.end());
}

// The call and the path go to the TNC; a control byte or one above 126 in
// them is dropped when the file is read, and a notice says so.
// D-90: the call and path read from the file lose bytes the TNC cannot take.
TEST(Startup, TncValuesOfTheConfigurationAreCheckedAtReading) {
  std::string config = kConfig;
  config.replace(config.find("W1AW      "), 10,
                 "W1\x03"
                 "AW\x83    ");
  config.replace(config.find("WIDE1-1,WIDE2-1"), 15, "WIDE1-1\x83,WIDE2-1\x03");
  ScenarioRun run = RunScenarioText(config + "start\nwait 2\nsnap s\nstate s\nwait 30\n", "config_bad_bytes");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("s");
  EXPECT_EQ(state.at("MyCall"), "W1AW     ");
  EXPECT_EQ(state.at("ViaPath"), "WIDE1-1,WIDE2-1");
  EXPECT_EQ(state.at("PositList[0]"), "W1AW      151430 +010000/4138.00N/07243.00W/Newington");
  EXPECT_EQ(FromColumn(Row(run.Snap("s"), 2), 60), "Config: bad bytes cut");
  const auto tx = run.TxLines();
  EXPECT_NE(std::find(tx.begin(), tx.end(), "UN ZOLT via WIDE1-1,WIDE2-1\\r"), tx.end());
  EXPECT_NE(std::find(tx.begin(), tx.end(), "MYCALL W1AW\\r"), tx.end());
  // The only control bytes sent are the deliberate Ctrl-Cs, each alone.
  for (const std::string& line : tx) {
    if (line == "\\x03") continue;
    EXPECT_EQ(line.find("\\x"), std::string::npos) << line;
  }
}

TEST(Startup, ShortConfigurationFileLeadsToTheQuestions) {
  ScenarioRun run = RunScenarioText(
      "file \\CFIG108.ZOL\nW1AW      010000 +010000/4138.00N/07243.00W/x\nCOM1:\nend\n"
      "start\nsnap q\nkey Enter Enter Enter\nwait 2\nstate s\n",
      "config_short");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The callsign read from the file is kept, so the questions start with
  // the port; reading past the end of the file gives no notice.
  EXPECT_EQ(Row(run.Snap("q"), 23), "Serial port (COM1 is default, 2 if COM2)?");
  EXPECT_EQ(Row(run.Snap("q"), 2).find("CFIG108"), std::string::npos);
  EXPECT_EQ(run.State("s").at("MyCall"), "W1AW     ");
  EXPECT_EQ(run.State("s").at("OwnPositionUnset"), "-1");
}

TEST(Startup, TabReinitialisesAndCtrlQQueries) {
  ScenarioRun run =
      RunScenarioText(std::string(kConfig) + "start\nwait 2\nkey Tab\nwait 2\nkey Ctrl-Q\nwait 1\n", "reinit");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto tx = run.TxLines();
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "Echo off\\r"), 2);
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "?ZOLT?\\r"), 2);
  EXPECT_EQ(tx.back(), "?ZOLT?\\r");
}

// The quit screen names the settings as a TNC-2 takes them, so that the
// operator can set them back.
TEST(Startup, QuitNamesTheScreenAndFrameLengthsAsTheTncTakesThem) {
  ScenarioRun run =
      RunScenarioText(std::string(kConfig) + "start\nwait 2\nkey \"q\" \"q\" Enter\nwait 1\nsnap q\nkey Enter\nwait 1\n",
                      "quit_settings");
  const auto q = run.Snap("q");
  EXPECT_EQ(Row(q, 18), "MRPt off   MCOM off    BKonDel  off   AUTOlf off   SCReenln 0   PAClen 0");
}

// D-131
TEST(Startup, NavigationPortThatCannotBeOpenedIsRetriedUntilEscape) {
  std::string config = kConfig;
  config.replace(config.find("4800\n 0 \n"), 9, "4800\n-1 \n");  // a SATNAV receiver on COM2
  testing::internal::CaptureStderr();
  ScenarioRun run = RunScenarioText(config + "start\nwait 3\nsnap s\nkey Esc\nwait 2\n", "nav_port_missing");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 1);
  // Tried every second, and standard error told once, not at every try.
  const std::string told = "zolt: Cannot open COM2: /dev/ttyS1: No such file or directory\n";
  EXPECT_NE(err.find(told), std::string::npos) << err;
  EXPECT_EQ(err.find(told), err.rfind(told)) << err;
  const auto s = run.Snap("s");
  EXPECT_EQ(FromColumn(Row(s, 2), 60), "  I/O-error-User-");
  EXPECT_EQ(Row(s, 22), "Cannot open COM2: /dev/ttyS1: No such file or directory  (Esc quits)");
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

TEST(Configuration, SavedWithCtrlCAndReadBackOnTheNextStart) {
  ScenarioRun first = RunScenarioText(
      "start\nkey \"w1aw\" Enter \"2\" Enter \"4800\" Enter \"hf\" Enter\nwait 2\n"
      "key Ctrl-C \"s\" Enter\nwait 1\nsnap saved\n",
      "config_save");
  ASSERT_EQ(first.status, 0) << first.errors;
  // The prompt box opened after the save leaves row 23 blank again.
  EXPECT_EQ(Row(first.Snap("saved"), 23), "");
  const std::string saved = first.ReadFile("CFIG108.ZOL");
  EXPECT_EQ(saved,
            "W1AW      151430 +151430/0000.00N/00000.00W/Default Posit\r\nCOM2:\r\nTNC\r\n4800\r\n 0 \r\n"
            " 37.8 \r\n 122.4 \r\n 64 \r\n\r\n\r\nRELAY\r\n\r\n-1 \r\n");

  // The next start reads it: no questions, the same answers.
  ScenarioRun second = RunScenarioText(
      "file \\CFIG108.ZOL\n" +
          [&] {
            std::string lines;
            for (size_t at = 0; at < saved.size();) {
              const size_t end = saved.find("\r\n", at);
              lines += saved.substr(at, end - at) + "\n";
              at = end + 2;
            }
            return lines;
          }() +
          "end\nclock 2026-06-16 09:00:00\nstart\nwait 2\nstate s\n",
      "config_read_back");
  ASSERT_EQ(second.status, 0) << second.errors;
  const auto state = second.State("s");
  EXPECT_EQ(state.at("MyCall"), "W1AW     ");
  EXPECT_EQ(state.at("PortName"), "COM2:");
  EXPECT_EQ(state.at("BaudText"), "4800");
  EXPECT_EQ(state.at("HfBand"), "-1");
  EXPECT_EQ(state.at("ViewRange"), "64");
  // The record comes back with a fresh time stamp in columns 11-16.
  EXPECT_EQ(state.at("PositList[0]"), "W1AW      160900 +151430/0000.00N/00000.00W/Default Posit");
}

TEST(Configuration, AlterDeletesTheFileAndAsksTheQuestionsAgain) {
  ScenarioRun run = RunScenarioText(std::string(kConfig) +
                                        "start\nwait 2\nkey Ctrl-C \"a\" Enter\nwait 1\nsnap q\n"
                                        "key \"k1zz\" Enter Enter Enter Enter\nwait 1\nstate s\n",
                                    "config_alter");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(run.HasFile("CFIG108.ZOL"));
  EXPECT_EQ(Row(run.Snap("q"), 23), "Enter your  CALLSIGN or USERID ?");
  EXPECT_EQ(run.State("s").at("MyCall"), "K1ZZ     ");
}

}  // namespace
}  // namespace zolt
