// The folders of src/ include one another one way only, in the order of
// layout/include_order.h (docs/ARCHITECTURE.md draws it).
#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "layout/include_order.h"

namespace zolt::layout {
namespace {

std::vector<std::string> Texts(const std::vector<Violation>& found) {
  std::vector<std::string> texts;
  for (const Violation& v : found) texts.push_back(v.Text());
  return texts;
}

// One indented line for each violation, to be appended to a failure message.
std::string Listed(const std::vector<Violation>& found) {
  std::string out;
  for (const std::string& text : Texts(found)) out += "  " + text + "\n";
  return out;
}

// A failure prints the whole list of offending includes, so they can all be put right in one go.
TEST(IncludeOrder, EveryIncludeOfTheSourceTreeGoesDownTheOrder) {
  const std::vector<Violation> found = CheckIncludeOrder(ZOLT_SRC_DIR, kIncludeOrder);
  EXPECT_TRUE(found.empty()) << "includes against the order of tests/layout/include_order.h:\n" << Listed(found);
}

TEST(IncludeOrder, TheOrderNamesEveryFolderOfTheSourceTreeOnce) {
  std::vector<std::string> named;
  for (const auto& level : kIncludeOrder) named.insert(named.end(), level.begin(), level.end());
  // Sorting brings repeats side by side, where adjacent_find sees them. It also puts the names in
  // the order SourceFolders returns, so the two lists can be compared directly; a folder missing
  // from either side fails the test.
  std::vector<std::string> sorted = named;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a folder stands twice in the order";
  // A folder gone from src/ leaves the order too, so that the order and the
  // tree read the same.
  EXPECT_EQ(SourceFolders(ZOLT_SRC_DIR), sorted);
}

// ground is level 0, left and right share level 1 and top is level 2. Sharing a level means that
// neither left nor right may include the other.
const IncludeOrder kFixtureOrder = {{"ground"}, {"left", "right"}, {"top"}};

TEST(IncludeOrder, TheFixtureTreeShowsAnIncludeUpwardAndOneSideways) {
  const std::vector<Violation> found = CheckIncludeOrder(ZOLT_INCLUDE_ORDER_FIXTURE, kFixtureOrder);
  // Stops the test here on a wrong count, as the lines below index into found. Violations come in
  // the sorted order of the files, so the one in ground is first.
  ASSERT_EQ(found.size(), 2u) << Listed(found);
  EXPECT_EQ(found[0].kind, Violation::Kind::Above);
  EXPECT_EQ(found[0].file, "ground/bad.cpp");
  EXPECT_EQ(found[0].include, "top/top.h");
  EXPECT_EQ(found[0].from, "ground");
  EXPECT_EQ(found[0].to, "top");
  EXPECT_EQ(found[1].kind, Violation::Kind::Beside);
  EXPECT_EQ(found[1].file, "left/left.cpp");
  EXPECT_EQ(found[1].include, "right/right.h");
  EXPECT_EQ(found[1].from, "left");
  EXPECT_EQ(found[1].to, "right");
  EXPECT_EQ(Texts(found), (std::vector<std::string>{
                              "ground/bad.cpp includes \"top/top.h\": ground may not include top, which stands above it",
                              "left/left.cpp includes \"right/right.h\": left may not include right, which stands "
                              "beside it",
                          }));
}

// The include from left to right, Beside in the fixture order, turns into Unplaced here.
// right/right.h gets a single entry for its folder, and its own include of ground is not looked
// at.
TEST(IncludeOrder, AFolderTheOrderDoesNotNameIsReported) {
  // "right" left out of the order: its own file, and each include of it.
  const IncludeOrder without_right = {{"ground"}, {"left"}, {"top"}};
  EXPECT_EQ(Texts(CheckIncludeOrder(ZOLT_INCLUDE_ORDER_FIXTURE, without_right)),
            (std::vector<std::string>{
                "ground/bad.cpp includes \"top/top.h\": ground may not include top, which stands above it",
                "left/left.cpp includes \"right/right.h\": the folder right has no place in the include order",
                "right/right.h: its folder right has no place in the include order",
                "top/top.cpp includes \"right/right.h\": the folder right has no place in the include order",
            }));
}

// top is now level 0 and ground level 2, while left and right still share level 1. So
// left/left.cpp including right stays Beside, and the other six includes listed are Above.
TEST(IncludeOrder, TheSameTreeInAnotherOrderBreaksOtherIncludes) {
  // Upside down, the include from the ground to the top is the one that
  // holds; every other include between folders now reaches upward.
  const IncludeOrder upside_down = {{"top"}, {"left", "right"}, {"ground"}};
  // The list also fixes the order of the report: by file path first, then by the place of the
  // include within the file.
  EXPECT_EQ(Texts(CheckIncludeOrder(ZOLT_INCLUDE_ORDER_FIXTURE, upside_down)),
            (std::vector<std::string>{
                "left/left.cpp includes \"right/right.h\": left may not include right, which stands beside it",
                "left/left.h includes \"ground/ground.h\": left may not include ground, which stands above it",
                "right/right.h includes \"ground/ground.h\": right may not include ground, which stands above it",
                "top/top.cpp includes \"ground/ground.h\": top may not include ground, which stands above it",
                "top/top.cpp includes \"left/left.h\": top may not include left, which stands above it",
                "top/top.cpp includes \"right/right.h\": top may not include right, which stands above it",
                "top/top.h includes \"left/left.h\": top may not include left, which stands above it",
            }));
}

// left holds both left.cpp and left.h, yet is listed once.
TEST(IncludeOrder, FoldersOfTheFixtureTree) {
  EXPECT_EQ(SourceFolders(ZOLT_INCLUDE_ORDER_FIXTURE), (std::vector<std::string>{"ground", "left", "right", "top"}));
}

}  // namespace
}  // namespace zolt::layout
