// The TNC's device and speed at the first start: a baud answer no serial
// port takes is asked again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace zolt {
namespace {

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
    ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter Enter\nsnap first\nkey " + c.answers +
                                          "\nsnap band\nkey Enter\nwait 2\nstate s\n",
                                      std::string("baud_") + c.name);
    ASSERT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(run.State("s").at("BaudText"), c.baud) << c.name;
    EXPECT_EQ(Row(run.Snap("first"), 23), "TNC baud rate (9600)?") << c.name;
    // The band question follows only once a rate is taken.
    EXPECT_EQ(Row(run.Snap("band"), 23), "Band HF or VHF (VHF)?") << c.name;
  }
}

TEST(FirstStartBaud, TheRefusalIsToldAndTheQuestionStandsAgain) {
  ScenarioRun run = RunScenarioText("start\nkey \"n0call\" Enter Enter \"fast\" Enter\nsnap again\nstate again\n", "baud_told");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto again = run.Snap("again");
  EXPECT_EQ(Row(again, 22), "No serial port takes fast baud: 1200, 4800, 9600, 19200 ...");
  EXPECT_EQ(Row(again, 23), "TNC baud rate (9600)?");
  EXPECT_EQ(run.State("again").at("BaudText"), "9600");
}

}  // namespace
}  // namespace zolt
