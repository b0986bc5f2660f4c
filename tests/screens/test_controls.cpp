/*
 * Checks the controls line on row 24 and the objects switch that redraws it. The line is compared
 * in two ways: against a model built here from the same state, over every combination of twelve
 * switches with five paths, and against a few lines written out in full. The toggle tests then
 * follow the switch, the object timing and the redrawn row together. Each test sets the state
 * directly and reads the result back from the headless screen.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "screens/controls.h"
#include "text/text.h"
#include "transmit/headless_app.h"

namespace zolt {
namespace {

using testing::HeadlessApp;

// All 80 cells of a row, trailing blanks included.
std::string FullRow(const HeadlessApp& h, int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col) text += static_cast<char>(h.app.scr.CharAt(row, col));
  return text;
}

// The X's show up any cell that a later drawing leaves untouched or wrongly overwrites.
void FillRow(HeadlessApp& h, int row) {
  h.app.scr.Locate(row, 1);
  h.app.scr.Print(std::string(80, 'X'));
}

// The position here is the bit number in the combination loop, so a failure reporting switches 5
// (bits 0 and 2) means AutoDisplayOn and ObjectsOn alone were on.
constexpr bool State::*kSwitches[] = {&State::AutoDisplayOn, &State::XmtOn,     &State::ObjectsOn, &State::LogOn,
                                      &State::BeaconsOnly,   &State::CwAlertOn, &State::CitiesOn,  &State::LeadersOn,
                                      &State::LinesOn,       &State::RoadsOn,   &State::TagsOn,    &State::WaterOn};

// The line as the operator reads it: the switch fields, "| " and the path,
// ending at column 80 whatever the path's length.
std::string ExpectedLine(const State& st) {
  std::string line = st.AutoDisplayOn ? " ATO " : "     ";
  line += st.XmtOn ? "| XMT-ON " : "| xmtoff ";
  line += st.ObjectsOn ? "| UPLNK " : "| upoff ";
  line += st.LogOn ? "| LOG " : "| off ";
  line += st.BeaconsOnly ? "| BEACONS " : "| allpkts ";
  if (st.CwAlertOn) line += "| *CW* ";
  // The letters and the layers array share one index and must stay in the same order.
  const std::string letters = "CLNRTW";
  const bool layers[] = {st.CitiesOn, st.LeadersOn, st.LinesOn, st.RoadsOn, st.TagsOn, st.WaterOn};
  std::string on, off;
  // Adding 32 turns an ASCII capital into its small letter, C (67) into c (99).
  for (int i = 0; i < 6; ++i) (layers[i] ? on : off) += layers[i] ? letters[i] : static_cast<char>(letters[i] + 32);
  if (!on.empty()) line += "| ON=" + on + " ";
  if (!off.empty()) line += "| off=" + off + " ";
  // Pad both fills a short line and cuts a long one to 80 characters.
  return Pad(line + "| " + st.ViaPath, 80);
}

TEST(ShowControls, FillsExactlyEightyColumnsForEveryCombination) {
  HeadlessApp h("controls_all");
  ASSERT_TRUE(h.ok);
  const char* const paths[] = {"", "RELAY", "WIDE1-1,WIDE2-1", "RELAY,WIDE1-1,WIDE2-2,TRACE3",
                               "RELAY,WIDE,WIDE2-2,TRACE3-3,NOWHERE,ELSE-7"};
  constexpr int kCount = static_cast<int>(std::size(kSwitches));
  for (const char* path : paths) {
    for (int bits = 0; bits < (1 << kCount); ++bits) {
      for (int i = 0; i < kCount; ++i) h.st.*kSwitches[i] = (bits >> i) & 1;
      h.st.ViaPath = path;
      FillRow(h, 24);
      // Row 25 is filled too, so that a line running past column 80 would be seen there.
      FillRow(h, 25);
      ShowControls(h.app);
      const std::string expected = ExpectedLine(h.st);
      ASSERT_EQ(FullRow(h, 24), expected) << "switches " << bits << " path " << path;
      ASSERT_EQ(FullRow(h, 25), std::string(80, 'X')) << "switches " << bits << " path " << path;
    }
  }
}

struct LineCase {
  // Names the test as well as its folder, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  bool cw;
  bool all_layers;
  const char* path;
  const char* expected;  // right-trimmed
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ShowControlsLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ShowControlsLine, Reads) {
  const LineCase& c = GetParam();
  HeadlessApp h(std::string("controls_") + c.name);
  ASSERT_TRUE(h.ok);
  h.st.CwAlertOn = c.cw;
  for (bool State::*layer :
       {&State::CitiesOn, &State::LeadersOn, &State::LinesOn, &State::RoadsOn, &State::TagsOn, &State::WaterOn})
    h.st.*layer = c.all_layers;
  h.st.ViaPath = c.path;
  ShowControls(h.app);
  EXPECT_EQ(h.Row(24), c.expected);
  EXPECT_EQ(h.app.scr.PixelAt(0, 23 * 14), 14);
  EXPECT_EQ(h.app.scr.PixelAt(630, 24 * 14 - 1), 14);
}

// In the long-path case the fields before the path take 59 columns, which leaves 21 for it, so the
// last WIDE is cut off.
INSTANTIATE_TEST_SUITE_P(
    Examples, ShowControlsLine,
    ::testing::Values(
        LineCase{"at_start", false, true, "RELAY", "     | XMT-ON | UPLNK | LOG | BEACONS | ON=CLNRTW | RELAY"},
        LineCase{"layers_off", false, false, "RELAY", "     | XMT-ON | UPLNK | LOG | BEACONS | off=clnrtw | RELAY"},
        LineCase{"cw_long_path", true, true, "RELAY,WIDE,WIDE,WIDE,WIDE",
                 "     | XMT-ON | UPLNK | LOG | BEACONS | *CW* | ON=CLNRTW | RELAY,WIDE,WIDE,WIDE,"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(ToggleObjects, SwitchingOnMakesTheObjectsDueAtOnce) {
  HeadlessApp h("toggle_objects");
  ASSERT_TRUE(h.ok);
  h.st.ObjectPeriod = 120;
  // Later than any second of the day (86400 at most), so the final check cannot pass by the old
  // value.
  h.st.NextObjectTime = 99999;
  ToggleObjects(h.app);
  EXPECT_FALSE(h.st.ObjectsOn);
  EXPECT_EQ(h.st.ObjectPeriod, 120);
  EXPECT_EQ(h.Row(24).substr(0, 22), "     | XMT-ON | upoff ");
  // Moves the clock on, so that a due time taken at switching off would differ from one taken at
  // switching on.
  h.Advance(3);
  ToggleObjects(h.app);
  EXPECT_TRUE(h.st.ObjectsOn);
  EXPECT_EQ(h.st.ObjectPeriod, 0);
  EXPECT_EQ(h.st.NextObjectTime, static_cast<float>(h.pf.Clock()));
  EXPECT_EQ(h.Row(24).substr(0, 22), "     | XMT-ON | UPLNK ");
}

TEST(ToggleObjects, WorksOnlyOnTheTncLinks) {
  for (const char* link : {"ModemOff", "MODEM", ""}) {
    HeadlessApp h(std::string("toggle_objects_link_") + link);
    ASSERT_TRUE(h.ok);
    h.st.LinkType = link;
    ToggleObjects(h.app);
    // Objects start switched on, so staying on means the toggle was refused. Each link gets a
    // fresh app, as a toggle would carry over to the next.
    EXPECT_EQ(h.st.ObjectsOn, std::string(link) != "ModemOff") << link;
  }
}

}  // namespace
}  // namespace zolt
