// The automatic display's step file where the README says it is, also in
// the demo, which keeps a configuration folder of its own; a missing file
// is told on row 22 with the folders it was looked for in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "screens/auto.h"
#include "support/test_app.h"
#include "text/text.h"

namespace zolt {
namespace {

// D-103
TEST(AutoStepsInTheDemo, TheOperatorsOwnFileIsReadWhenTheDemoHasNone) {
  TestApp t("auto_demo_shared");
  const std::string own = t.dir() + "/operator";
  std::filesystem::create_directories(own);
  std::ofstream(own + "/autodisplay") << "L 10\nP 20\n";
  t.pf().files().ShareConfigWith(own);
  ToggleAutoDisplay(t.app());
  EXPECT_EQ(t.st().AutoStepCount, 2);
  EXPECT_EQ(t.st().AutoKeys[2], "L");
  EXPECT_EQ(t.st().AutoKeys[3], "P");
  EXPECT_EQ(t.app().scr.RowText(22), "");
}

// D-103
TEST(AutoStepsInTheDemo, AMissingFileIsToldWithTheFoldersLookedIn) {
  TestApp t("auto_demo_missing");
  // Folders with short names (that do not exist), so that the notice fits
  // its row whole: the demo's own first, then the operator's.
  Files& files = t.pf().files();
  files = Files(t.dir(), "/nonexistent-zolt/demo", {});
  files.ShareConfigWith("/nonexistent-zolt");
  ToggleAutoDisplay(t.app());
  EXPECT_TRUE(t.st().AutoDisplayOn);
  EXPECT_EQ(t.st().AutoStepCount, 0);
  EXPECT_EQ(t.app().scr.RowText(22), "autodisplay not found in /nonexistent-zolt/demo or /nonexistent-zolt");
  EXPECT_EQ(t.app().scr.RowText(23), " AUTO-DISPLAY enabled.  Use ctrl-A to cancel.");
}

}  // namespace
}  // namespace zolt
