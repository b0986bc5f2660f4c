// ZOLT on a KISS modem through the built-in TNC-2 command layer (`tnc kiss`):
// the runner plays the modem, its rx lines arriving as frames heard, and
// air.log shows every frame the modem is given. The program's side of the
// link is the same as on any TNC (tx.log).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "text/text.h"
#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript();

// One line of air.log: "HH:MM:SS.cc KIND HEX TEXT".
struct AirLine {
  std::string stamp;
  std::string kind;  // sent, heard, dropped
  std::string hex;
  std::string text;
};

std::vector<AirLine> AirLog(const ScenarioRun& run) {
  std::vector<AirLine> lines;
  std::istringstream in(run.ReadFile("air.log"));
  std::string line;
  while (std::getline(in, line)) {
    AirLine air;
    std::istringstream fields(line);
    fields >> air.stamp >> air.kind >> air.hex;
    std::getline(fields, air.text);
    if (!air.text.empty() && air.text[0] == ' ') air.text.erase(0, 1);
    lines.push_back(air);
  }
  return lines;
}

std::vector<AirLine> OfKind(const std::vector<AirLine>& lines, const std::string& kind) {
  std::vector<AirLine> out;
  for (const AirLine& line : lines)
    if (line.kind == kind) out.push_back(line);
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

ax25::Frame Decoded(const AirLine& line) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::Decode(Unhex(line.hex), &frame, &why)) << line.hex << ": " << why;
  return frame;
}

// A UI command frame from N0CALL to ZOLT via RELAY, nothing repeated yet.
void ExpectOwnUiFrame(const AirLine& line, const std::string& text) {
  const ax25::Frame frame = Decoded(line);
  EXPECT_EQ(frame.source, (ax25::Address{"N0CALL", 0, false})) << line.text;
  EXPECT_EQ(frame.destination, (ax25::Address{"ZOLT", 0, true})) << line.text;
  ASSERT_EQ(frame.digipeaters.size(), 1u) << line.text;
  EXPECT_EQ(frame.digipeaters[0], (ax25::Address{"RELAY", 0, false})) << line.text;
  EXPECT_EQ(frame.control, ax25::kControlUi) << line.text;
  EXPECT_EQ(frame.pid, ax25::kPidNoLayer3) << line.text;
  EXPECT_EQ(frame.info, text);
}

// The first start's initialisation list goes to the layer, which answers it
// (the terminal mode shows the settings it took) and puts none of it on the
// air; the beacon, the query, a message's acknowledgement go as UI frames;
// a heard frame reaches the parser as the monitor line the settings make.
// D-12
TEST(KissTnc, ZoltOnAKissModem) {
  ScenarioRun run = RunScenarioText(
      "tnc kiss\n" + kConfig +
          "start\nwait 60\n"
          "rx K1AAA>ZOLT,RELAY*,WIDE:@151430/3740.00N/12230.00W/090/015/hi\nwait 2\nsnap plain\nstate plain\n"
          "key Ctrl-T\nwait 2\nkey \"MYA\" Enter \"UN\" Enter \"MRPT ON\" Enter\nwait 1\nsnap terminal\n"
          "key Esc\nwait 3\n"
          "rx K1AAA>ZOLT,RELAY*,WIDE:@151430/3740.00N/12230.00W/090/015/hi\nwait 2\nsnap mrpt\n"
          "rx N1ABC>ZOLT:N0CALL   :hello{3\nwait 3\n"
          "state before\nconnect K9XYZ\nwait 2\nstate end\n",
      "kiss_tnc");
  ASSERT_EQ(run.status, 0) << run.errors;

  // What ZOLT wrote is what it writes to any TNC: the list, then converse.
  const std::vector<std::string> tx = run.TxLines();
  const auto conv = std::find(tx.begin(), tx.end(), "conv\\r");
  ASSERT_NE(conv, tx.end());
  ASSERT_NE(std::find(tx.begin(), conv, "MRPT off\\r"), conv);
  ASSERT_NE(std::find(tx.begin(), conv, "MYA RELAY\\r"), conv);
  const std::vector<AirLine> air = AirLog(run);
  const std::vector<AirLine> sent = OfKind(air, "sent");
  // None of the commands went on the air.
  for (const AirLine& line : sent) {
    if (!ax25::IsUi(Decoded(line))) continue;
    const std::string text = Decoded(line).info;
    EXPECT_EQ(std::find(tx.begin(), conv + 1, text + "\\r"), conv + 1) << text;
    EXPECT_FALSE(StartsWith(text, "MYCALL") || StartsWith(text, "BT ") || text == "D" || text == "conv") << text;
  }
  // The layer took them: a fresh TNC-2 has MRPT on and no alias.
  const std::vector<std::string> terminal = run.Snap("terminal");
  const std::string shown = [&] {
    std::string all;
    for (const std::string& row : terminal) all += row + "\n";
    return all;
  }();
  EXPECT_NE(shown.find("MYALIAS  RELAY"), std::string::npos) << shown;
  EXPECT_NE(shown.find("UNPROTO  ZOLT VIA RELAY"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MRPT     was OFF"), std::string::npos) << shown;

  // The station query, then the first beacon: UI frames from the operator's
  // call to ZOLT via RELAY.
  ASSERT_GE(sent.size(), 3u);
  ExpectOwnUiFrame(sent[0], "?ZOLT?");
  const auto beacon = std::find_if(sent.begin(), sent.end(), [](const AirLine& line) {
    return line.text == "N0CALL>ZOLT,RELAY:@151430/ZOLT 1.14 on line.";
  });
  ASSERT_NE(beacon, sent.end());
  ExpectOwnUiFrame(*beacon, "@151430/ZOLT 1.14 on line.");

  // Heard with ZOLT's MRPT off: the header without the path, decoded.
  EXPECT_EQ(Row(run.Snap("plain"), 25), "New: K1AAA>ZOLT:@151430/3740.00N/12230.00W/090/015/hi");
  EXPECT_EQ(run.State("plain").at("LatestList[1]").substr(0, 10), "K1AAA     ");
  // With MRPT on, the same frame reaches the parser as
  // K1AAA>ZOLT,RELAY*,WIDE, whose header is too long for it.
  EXPECT_EQ(Row(run.Snap("mrpt"), 25), "Hdr?:K1AAA>ZOLT,RELAY*,WIDE:@151430/3740.00N/12230.00W/090/015/hi");

  // A message to the operator: stored, and acknowledged over the air.
  const auto end = run.State("end");
  EXPECT_EQ(end.at("InMessages[1]"), "N1ABC    :hello{3");
  const auto ack = std::find_if(sent.begin(), sent.end(),
                                [](const AirLine& line) { return line.text == "N0CALL>ZOLT,RELAY:N1ABC    :ack3"; });
  ASSERT_NE(ack, sent.end());
  ExpectOwnUiFrame(*ack, "N1ABC    :ack3");

  // A connect request is refused with DM; ZOLT hears of no connection.
  const AirLine& dm = sent.back();
  EXPECT_EQ(dm.text, "N0CALL>K9XYZ <DM F>");
  EXPECT_EQ(Decoded(dm).control, ax25::kControlDm | ax25::kPollFinal);
  EXPECT_EQ(end.at("CurrentScreen"), run.State("before").at("CurrentScreen"));
  EXPECT_EQ(std::count(tx.begin(), tx.end(), "Echo ON\\r"), 1);  // the Ctrl-T visit only
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    const char* digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Ui(const std::string& monitor_line) {
  ax25::Frame frame;
  std::string why;
  EXPECT_TRUE(ax25::ParseMonitorLine(monitor_line, &frame, &why)) << why;
  return ax25::Encode(frame);
}

// Malformed frames from the modem are dropped and counted one by one; the
// frames around them arrive, and the program goes on answering keys.
TEST(KissTnc, MalformedFramesAreDroppedAndNothingElseIsLost) {
  std::string no_end = Ui("K2BBB>ZOLT:@151430/3741.00N/12231.00W/090/015/x");
  no_end[13] = static_cast<char>(no_end[13] & ~1);  // the source does not end the address field
  no_end.resize(20);
  const std::string good = "rx K2BBB>ZOLT:@151430/3741.00N/12231.00W/090/015/two\n";
  ScenarioRun run =
      RunScenarioText("tnc kiss\n" + kConfig + "start\nwait 5\n" + "rxraw \"" +
                          Escaped(kiss::DataFrame(std::string("\x96\x62\x82", 3))) + "\"\n" +  // short address
                          "rxraw \"" + Escaped(kiss::DataFrame(no_end)) + "\"\n" +             // no end of address
                          // An escape error and 64 KB without FEND, read at once.
                          "rxraw \"\\xC0\\x00\\x96\\xDB\\x01\\x62\\xC0\\xC0\\x00" + std::string(70000, 'A') + "\"\n" +
                          "rxraw \"\\xC0\"\n" + good +
                          "rx K3CCC>ZOLT:@151430/3742.00N/12232.00W/090/015/three\nwait 2\n"
                          "key \"L\"\nwait 1\nstate end\n",
                      "kiss_tnc_malformed");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<AirLine> air = AirLog(run);
  std::vector<std::string> dropped;
  for (const AirLine& line : OfKind(air, "dropped")) dropped.push_back(line.text);
  EXPECT_EQ(dropped,
            (std::vector<std::string>{"(short address)", "(no end of address)", "(KISS framing)", "(KISS framing)"}));
  const std::vector<AirLine> heard = OfKind(air, "heard");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].text, "K2BBB>ZOLT:@151430/3741.00N/12231.00W/090/015/two");
  EXPECT_EQ(heard[1].text, "K3CCC>ZOLT:@151430/3742.00N/12232.00W/090/015/three");
  const auto end = run.State("end");
  EXPECT_EQ(end.at("LatestList[1]").substr(0, 10), "K2BBB     ");
  EXPECT_EQ(end.at("LatestList[2]").substr(0, 10), "K3CCC     ");
  EXPECT_EQ(end.at("CurrentScreen"), "LATEST");
  EXPECT_EQ(end.at("LastError"), "0");
}

// The script's words for the modem refuse what a frame cannot carry.
TEST(KissTnc, ScriptLinesThatNoFrameCarries) {
  ScenarioRun run =
      RunScenarioText("tnc kiss\n" + kConfig + "start\nwait 2\nrx not a monitor line\n", "kiss_tnc_bad_rx");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find(":19: rx with tnc kiss needs a monitor line"), std::string::npos) << run.errors;
  run = RunScenarioText("tnc kiss-tcp:127.0.0.1:9\nrx K1AAA>ZOLT:x\n" + kConfig + "start\n", "kiss_tnc_device_rx");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find(":2: rx has no way onto a real KISS device"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace zolt
