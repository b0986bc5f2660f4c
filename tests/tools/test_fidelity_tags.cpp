// The K-n and D-n tags in the code and the tests point at docs/FIDELITY.md;
// these tests keep the two in step, so that a tag always leads to its entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path RepoRoot() { return fs::path(ZOLT_TEST_DATA_DIR).parent_path(); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A tag is a letter K or D, a hyphen and a number, standing as a word of its
// own (so "MARK-1" or "ID-22" is none).
const std::regex& TagPattern() {
  static const std::regex pattern(R"((^|[^A-Za-z0-9_])([KD]-[0-9]+)(?![0-9]))");
  return pattern;
}

std::vector<std::string> TagsIn(const std::string& text) {
  std::vector<std::string> tags;
  for (std::sregex_iterator it(text.begin(), text.end(), TagPattern()), end; it != end; ++it)
    tags.push_back((*it)[2].str());
  return tags;
}

// The entries of the page: a line that begins "- K-n: " or "- D-n: ".
// Returns every tag defined, in order, repeats included.
std::vector<std::string> DefinedTags(const std::string& page) {
  std::vector<std::string> tags;
  static const std::regex entry(R"(^- ([KD]-[0-9]+): )");
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, entry)) tags.push_back(m[1].str());
  }
  return tags;
}

std::string NumberOf(const std::string& tag) { return tag.substr(2); }

// What is wrong with a page's definitions: a number defined twice, under
// either letter.
std::vector<std::string> DefinitionFaults(const std::vector<std::string>& defined) {
  std::vector<std::string> faults;
  std::map<std::string, std::string> by_number;
  for (const std::string& tag : defined) {
    auto [it, fresh] = by_number.emplace(NumberOf(tag), tag);
    if (!fresh) faults.push_back(tag + " defined again (first as " + it->second + ")");
  }
  return faults;
}

// The tags written in the texts that the page does not define.
std::vector<std::string> UndefinedTags(const std::map<std::string, std::string>& texts,
                                       const std::vector<std::string>& defined) {
  const std::set<std::string> known(defined.begin(), defined.end());
  std::vector<std::string> faults;
  for (const auto& [name, text] : texts)
    for (const std::string& tag : TagsIn(text))
      if (!known.count(tag)) faults.push_back(name + ": " + tag);
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The checks below are shown on made-up texts; the tags are put together
// from pieces so that this file itself holds none that the page lacks.
std::string Tag(const char* letter, int number) { return std::string(letter) + "-" + std::to_string(number); }

TEST(FidelityTags, TagsAreFoundAsWordsOnly) {
  const std::string text = "// " + Tag("K", 12) + ": sorted as before\n"
                           "x = MARK-3; y = ID-22; z = " + Tag("D", 7) + "0;\n"
                           "(" + Tag("D", 40) + ") and " + Tag("K", 5) + ".";
  EXPECT_EQ(TagsIn(text),
            (std::vector<std::string>{Tag("K", 12), Tag("D", 70), Tag("D", 40), Tag("K", 5)}));
}

TEST(FidelityTags, OnlyEntryLinesDefineTags) {
  const std::string page = "# Page\n\n- " + Tag("K", 1) + ": a quirk\n  see " + Tag("D", 2) +
                           ".\n- " + Tag("D", 2) + ": a difference\n  - " + Tag("K", 3) +
                           ": not an entry\n";
  EXPECT_EQ(DefinedTags(page), (std::vector<std::string>{Tag("K", 1), Tag("D", 2)}));
}

TEST(FidelityTags, ANumberDefinedTwiceIsAFaultWhateverItsLetter) {
  EXPECT_TRUE(DefinitionFaults({Tag("K", 1), Tag("D", 2), Tag("K", 3)}).empty());
  EXPECT_EQ(DefinitionFaults({Tag("K", 1), Tag("D", 2), Tag("K", 1)}).size(), 1u);
  EXPECT_EQ(DefinitionFaults({Tag("K", 1), Tag("D", 1)}).size(), 1u);
}

TEST(FidelityTags, ATagWithTheWrongLetterOrNumberIsUndefined) {
  const std::vector<std::string> defined = {Tag("K", 1), Tag("D", 2)};
  const std::map<std::string, std::string> texts = {
      {"good.cpp", "// " + Tag("K", 1) + ": kept\n// " + Tag("D", 2) + ": differs\n"},
      {"bad.cpp", "// " + Tag("D", 1) + ": wrong letter\n// " + Tag("K", 9) + ": no entry\n"}};
  EXPECT_EQ(UndefinedTags(texts, defined),
            (std::vector<std::string>{"bad.cpp: " + Tag("D", 1), "bad.cpp: " + Tag("K", 9)}));
}

// The real page, the real code and the real tests.
TEST(FidelityTags, EveryTagInTheCodeAndTestsHasOneEntry) {
  const fs::path root = RepoRoot();
  const std::string page = ReadAll(root / "docs" / "FIDELITY.md");
  const std::vector<std::string> defined = DefinedTags(page);
  ASSERT_GT(defined.size(), 100u) << "no entries read from " << (root / "docs" / "FIDELITY.md");
  EXPECT_EQ(Joined(DefinitionFaults(defined)), "");

  std::map<std::string, std::string> texts;
  texts["docs/FIDELITY.md"] = page;  // its cross references must lead somewhere too
  size_t tagged = 0;
  for (const char* top : {"src", "tests"}) {
    ASSERT_TRUE(fs::is_directory(root / top)) << root / top;
    for (const auto& item : fs::recursive_directory_iterator(root / top)) {
      if (!item.is_regular_file()) continue;
      const std::string ext = item.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".txt" && ext != ".sh" && ext != ".md" && ext != ".py") continue;
      std::string text = ReadAll(item.path());
      tagged += TagsIn(text).size();
      texts[fs::relative(item.path(), root).string()] = std::move(text);
    }
  }
  EXPECT_GT(tagged, 100u) << "the code and tests carry almost no tags: were they read?";
  EXPECT_EQ(Joined(UndefinedTags(texts, defined)), "");
}

}  // namespace
