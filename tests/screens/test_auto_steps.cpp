// The automatic display's step table as read from its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "screens/auto.h"
#include "support/test_app.h"
#include "text/text.h"

namespace zolt {
namespace {

TEST(AutoSteps, KeyTokensAndDwells) {
  std::vector<AutoStepLine> steps;
  std::vector<std::string> problems;
  ParseAutoSteps("# show\r\nL 20\r\n\r\n  p\t2.5\r\nSpace 30\nCtrl-X 1\nAlt-T 0\nF1 4\n\"#\" 6\n? 7\n", &steps,
                 &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  struct Expected {
    std::string key;
    float dwell;
  };
  const std::vector<Expected> expected = {
      {"L", 20}, {"p", 2.5f}, {" ", 30}, {"\x18", 1}, {ExtendedKey(20), 0}, {ExtendedKey(kScanF1), 4},
      {"#", 6},  {"?", 7}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].key, expected[i].key) << i;
    EXPECT_FLOAT_EQ(steps[i].dwell, expected[i].dwell) << i;
  }
}

TEST(AutoSteps, MalformedLinesAreNamedAndSkipped) {
  struct Case {
    const char* line;
    const char* problem;
  };
  for (const Case& c : {
           Case{"L", "line 2: no dwell after the key"},
           Case{"L 5 6", "line 2: more than a key and a dwell"},
           Case{"Shift-L 5", "line 2: unknown key Shift-L"},
           Case{"LL 5", "line 2: unknown key LL"},
           Case{"L -5", "line 2: bad dwell -5"},
           Case{"L 5s", "line 2: bad dwell 5s"},
           Case{"L nan", "line 2: bad dwell nan"},
           Case{"L 1e9", "line 2: bad dwell 1e9"},
       }) {
    std::vector<AutoStepLine> steps;
    std::vector<std::string> problems;
    ParseAutoSteps(std::string("P 3\n") + c.line + "\nSpace 4\n", &steps, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0], c.problem);
    ASSERT_EQ(steps.size(), 2u) << c.line;
    EXPECT_EQ(steps[1].key, " ") << c.line;
  }
}

TEST(AutoSteps, AtMostTwentyOneSteps) {
  std::string text;
  for (int i = 0; i < 23; ++i) text += "L 1\n";
  std::vector<AutoStepLine> steps;
  std::vector<std::string> problems;
  ParseAutoSteps(text, &steps, &problems);
  EXPECT_EQ(steps.size(), 21u);
  const std::vector<std::string> expected = {"line 22: more than 21 steps", "line 23: more than 21 steps"};
  EXPECT_EQ(problems, expected);
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

TEST(AutoSteps, ATableFileThatCannotBeReadIsReported) {
  TestApp t("auto_unreadable");
  std::filesystem::create_directories(t.dir() + "/autodisplay");
  ToggleAutoDisplay(t.app());
  EXPECT_TRUE(t.st().AutoDisplayOn);
  EXPECT_EQ(t.st().AutoStepCount, 0);
  EXPECT_TRUE(StartsWith(t.app().scr.RowText(22), "autodisplay cannot be read (error ")) << t.app().scr.RowText(22);
  EXPECT_EQ(t.app().scr.RowText(23), " AUTO-DISPLAY enabled.  Use ctrl-A to cancel.");
}

// K-96
TEST(AutoSteps, TheTableFileFillsTheStepsSoThatTheyRunInFileOrder) {
  TestApp t("auto_table");
  std::ofstream(t.dir() + "/autodisplay") << "L 10\nP 20\nSpace 30\n";
  ToggleAutoDisplay(t.app());
  const State& st = t.st();
  EXPECT_EQ(st.AutoStepCount, 3);
  EXPECT_EQ(st.AutoStep, 1);
  // Each key follows the dwell of the entry before it; the last step's
  // dwell comes before the first key again.
  EXPECT_EQ(st.AutoKeys[2], "L");
  EXPECT_EQ(st.AutoKeys[3], "P");
  EXPECT_EQ(st.AutoKeys[4], " ");
  EXPECT_FLOAT_EQ(st.AutoDelays[2], 10);
  EXPECT_FLOAT_EQ(st.AutoDelays[3], 20);
  EXPECT_FLOAT_EQ(st.AutoDelays[1], 30);
  // The first step falls due 3 seconds after switching on.
  EXPECT_FLOAT_EQ(st.LastKeyTime, static_cast<float>(t.pf().Clock() - 30 + 3));
  EXPECT_EQ(t.app().scr.RowText(22), "");
}

}  // namespace
}  // namespace zolt
