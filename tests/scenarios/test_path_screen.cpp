// The digipeater path command against the simulated TNC: the path read
// from the TNC's unproto answer, a new path set with the answer's own
// command text and read back, and the answers that name no path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/png_read.h"
#include "support/scenario.h"
#include "text/text.h"

namespace zolt {
namespace {

const std::string kConfig = ConfigScript({.lon = "122.4", .range = "20"});

const char* const kPrompt = "Enter new path DIGI1,DIGI2,ETC (or CR for no change)?";
const char* const kNoPath = "The TNC reported no path: a new one is set as UNPROTO ZOLT VIA and the path";

// What the program sent from the path command's byte 3 on: the byte 3
// that the unproto query follows.
// (A TNC that does not answer the byte 3 is sent a carriage return first.)
std::vector<std::string> FromCtrlV(const ScenarioRun& run) {
  const std::vector<std::string> tx = run.TxLines();
  for (size_t i = 0; i + 1 < tx.size(); ++i) {
    const bool query = tx[i + 1] == "UN \\r" || (tx[i + 1] == "\\r" && i + 2 < tx.size() && tx[i + 2] == "UN \\r");
    if (tx[i] == "\\x03" && query) return {tx.begin() + static_cast<std::ptrdiff_t>(i), tx.end()};
  }
  return {};
}

TEST(PathScreen, TypedPathIsSetWithTheAnswersOwnTextAndReadBack) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-V\nwait 2\nsnap asked\nstate asked\n"
                                        "key \"wide,relay\" Enter\nwait 2\nsnap done\nstate done\n",
                                    "path_change");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto asked = run.Snap("asked");
  EXPECT_EQ(Row(asked, 1), " VIA DIGIPEATER CONSIDERATIONS:");
  EXPECT_EQ(Row(asked, 3), " ZOLT initializes your ALIAS to RELAY and your Unproto path to  ZOLT VIA RELAY.");
  EXPECT_EQ(Row(asked, 16), "              make it all the way back home");
  EXPECT_EQ(Row(asked, 19), "Your current path is via RELAY");
  EXPECT_EQ(Row(asked, 20), "");
  EXPECT_EQ(Row(asked, 21), kPrompt);
  EXPECT_EQ(Row(asked, 22), "");
  EXPECT_EQ(run.State("asked").at("CurrentScreen"), "VIA");
  EXPECT_EQ(run.State("asked").at("ViaPath"), "RELAY");

  // The TNC answers "UNPROTO  ZOLT VIA RELAY": its first 18 characters,
  // two blanks and all, go before the typed path.
  const std::vector<std::string> expected = {"\\x03", "UN \\r", "UNPROTO  ZOLT VIA wide,relay\\r", "UN \\r", "conv\\r"};
  EXPECT_EQ(FromCtrlV(run), expected);
  // ViaPath is the TNC's report (in its capitals), not the typed text.
  EXPECT_EQ(run.State("done").at("ViaPath"), "WIDE,RELAY");
  EXPECT_TRUE(EndsWith(Row(run.Snap("done"), 24), "| WIDE,RELAY")) << Row(run.Snap("done"), 24);

  // The light cyan box round the advice, then the yellow one a row lower.
  const Picture pic = ReadPicture(run.dir + "/done.png");
  EXPECT_EQ(pic.At(630, 100), Screen::PaletteRgb(14));
  EXPECT_EQ(pic.At(300, 17 * 14), Screen::PaletteRgb(11));
  EXPECT_EQ(pic.At(300, 18 * 14), Screen::PaletteRgb(14));
  EXPECT_EQ(pic.At(631, 100), Screen::PaletteRgb(0));
}

TEST(PathScreen, TheTncHoldsThePathSet) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-V\nwait 1\nkey \"WIDE\" Enter\nwait 1\n"
                                        "key Ctrl-T\nwait 1\nkey \"UN\" Enter\nwait 1\nsnap tnc\nkey Esc\nwait 1\n",
                                    "path_in_tnc");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Asked by hand in the terminal, the TNC holds the path set.
  const auto snap = run.Snap("tnc");
  bool found = false;
  for (int row = 1; row <= 24; ++row)
    found = found || Row(snap, row).find("UNPROTO  ZOLT VIA WIDE") != std::string::npos;
  EXPECT_TRUE(found) << run.ReadFile("tnc.txt");
}

TEST(PathScreen, AnEmptyAnswerKeepsThePathAndStillReturnsToConverse) {
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-V\nwait 1\nkey Enter\nwait 2\nsnap done\n"
                                        "state done\n",
                                    "path_empty_answer");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> expected = {"\\x03", "UN \\r", "conv\\r"};
  EXPECT_EQ(FromCtrlV(run), expected);
  EXPECT_EQ(run.State("done").at("ViaPath"), "RELAY");
  EXPECT_TRUE(EndsWith(Row(run.Snap("done"), 24), "| RELAY"));
}

// D-98
TEST(PathScreen, AnAnswerWithoutViaKeepsThePathAndSetsANewOneInFull) {
  // "UN CQ" typed at the terminal leaves the TNC answering "UNPROTO  CQ".
  ScenarioRun run = RunScenarioText(kConfig +
                                        "start\nwait 2\nkey Ctrl-T\nwait 1\nkey \"UN CQ\" Enter\nwait 1\nkey Esc\n"
                                        "wait 2\nkey Ctrl-V\nwait 2\nsnap asked\nstate asked\n"
                                        "key \"WIDE\" Enter\nwait 2\nstate done\n",
                                    "path_no_via");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto asked = run.Snap("asked");
  EXPECT_EQ(Row(asked, 19), "Your current path is via RELAY");
  EXPECT_EQ(Row(asked, 21), kPrompt);
  EXPECT_EQ(Row(asked, 22), kNoPath);
  EXPECT_EQ(run.State("asked").at("ViaPath"), "RELAY");
  const std::vector<std::string> expected = {"\\x03", "UN \\r", "UNPROTO ZOLT VIA WIDE\\r", "UN \\r", "conv\\r"};
  EXPECT_EQ(FromCtrlV(run), expected);
  EXPECT_EQ(run.State("done").at("ViaPath"), "WIDE");
}

// D-98
TEST(PathScreen, ASilentTncLeavesThePathAsItWas) {
  // The TNC gets 3 s to answer the byte 3, and 3 s more after a carriage
  // return (at the start too).
  ScenarioRun run = RunScenarioText("tnc raw\n" + kConfig +
                                        "start\nwait 8\nkey Ctrl-V\nwait 8\nsnap asked\nstate asked\n"
                                        "key \"WIDE\" Enter\nwait 3\nsnap done\nstate done\n",
                                    "path_silent");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Row(run.Snap("asked"), 19), "Your current path is via RELAY");
  EXPECT_EQ(Row(run.Snap("asked"), 22), kNoPath);
  const std::vector<std::string> expected = {"\\x03",  "\\r",   "UN \\r", "UNPROTO ZOLT VIA WIDE\\r",
                                             "UN \\r", "conv\\r"};
  EXPECT_EQ(FromCtrlV(run), expected);
  // Nothing came back, so nothing is taken for the path.
  EXPECT_EQ(run.State("done").at("ViaPath"), "RELAY");
  EXPECT_EQ(Row(run.Snap("done"), 22), kNoPath);
}

}  // namespace
}  // namespace zolt
