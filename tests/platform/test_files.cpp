#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zolt {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(ZOLT_BINARY_DIR) / "files-test" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    for (const char* d : {"here", "config", "data"}) fs::create_directories(root_ / d);
  }
  Files Make() const {
    return Files((root_ / "here").string(), (root_ / "config").string(), {(root_ / "data").string()});
  }
  void Put(const fs::path& path, const std::string& content) const { std::ofstream(path, std::ios::binary) << content; }
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path root_;
};

TEST_F(FilesTest, NamesResolveToTheirFolders) {
  Files files = Make();
  EXPECT_EQ(files.Resolve("\\CFIG108.ZOL"), (root_ / "config" / "CFIG108.ZOL").string());
  EXPECT_EQ(files.Resolve("BACKUP.BK"), (root_ / "here" / "BACKUP.BK").string());
  // Map files: the current folder first, then the data folder.
  Put(root_ / "data" / "BAY.map", "data");
  EXPECT_EQ(files.Resolve("BAY.map", FileKind::Map), (root_ / "data" / "BAY.map").string());
  EXPECT_EQ(files.Resolve("BAY.map"), (root_ / "here" / "BAY.map").string());
  Put(root_ / "here" / "BAY.map", "here");
  std::string content;
  ASSERT_EQ(files.Read("BAY.map", &content, FileKind::Map), 0);
  EXPECT_EQ(content, "here");
}

TEST_F(FilesTest, FailuresAreTheErrorNumbers) {
  Files files = Make();
  std::string content = "kept";
  EXPECT_EQ(files.Read("MISSING.LOG", &content), 53);
  EXPECT_EQ(files.Read("", &content), 64);
  EXPECT_EQ(files.Read("BAD\x01NAME", &content), 64);
  fs::create_directories(root_ / "here" / "ADIR");
  EXPECT_EQ(files.Read("ADIR", &content), 64);
  EXPECT_EQ(content, "kept");
  EXPECT_EQ(files.Remove("MISSING.LOG"), 53);
  EXPECT_FALSE(files.Exists("MISSING.LOG"));
}

TEST_F(FilesTest, WritesCrLfLinesAndReplacesWholeFiles) {
  Files files = Make();
  ASSERT_EQ(files.WriteLines("BL151430.LOG", {"one", "", "three"}), 0);
  EXPECT_EQ(Get(root_ / "here" / "BL151430.LOG"), "one\r\n\r\nthree\r\n");
  ASSERT_EQ(files.WriteLines("BL151430.LOG", {"new"}), 0);
  EXPECT_EQ(Get(root_ / "here" / "BL151430.LOG"), "new\r\n");
  // The configuration folder is made when it is missing.
  fs::remove_all(root_ / "config");
  ASSERT_EQ(files.WriteLines("\\CFIG108.ZOL", {"x"}), 0);
  EXPECT_EQ(Get(root_ / "config" / "CFIG108.ZOL"), "x\r\n");
}

TEST_F(FilesTest, AFailedSaveLeavesThePreviousFile) {
  Files files = Make();
  ASSERT_EQ(files.WriteLines("BACKUP.BK", {"the old backup"}), 0);
  // The temporary file cannot be made (its name is taken by a folder).
  fs::create_directories(root_ / "here" / "BACKUP.BK.tmp~");
  EXPECT_NE(files.WriteLines("BACKUP.BK", {"the new one"}), 0);
  EXPECT_EQ(Get(root_ / "here" / "BACKUP.BK"), "the old backup\r\n");
  fs::remove_all(root_ / "here" / "BACKUP.BK.tmp~");
  // A folder that cannot be written to at all.
  if (geteuid() != 0) {
    chmod((root_ / "here").c_str(), 0555);
    EXPECT_NE(files.WriteLines("BACKUP.BK", {"the new one"}), 0);
    chmod((root_ / "here").c_str(), 0755);
    EXPECT_EQ(Get(root_ / "here" / "BACKUP.BK"), "the old backup\r\n");
  }
  for (const auto& entry : fs::directory_iterator(root_ / "here"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp~"), std::string::npos) << entry.path();
}

TEST_F(FilesTest, ListsNamesByWildcardWithoutRegardToCase) {
  Files files = Make();
  for (const char* name : {"BK151430.BK", "backup.bk", "TK151430.HST", "BK.BKX", "notes.txt"})
    Put(root_ / "here" / name, "x");
  fs::create_directories(root_ / "here" / "DIR.BK");
  EXPECT_EQ(files.List("*.BK"), (std::vector<std::string>{"BK151430.BK", "backup.bk"}));
  EXPECT_EQ(files.List("*.hst"), std::vector<std::string>{"TK151430.HST"});
  EXPECT_TRUE(files.List("*.none").empty());
}

TEST(Wildcard, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.BK", "BACKUP.BK", true}, {"*.BK", "backup.bk", true}, {"*.BK", "BACKUP.BKX", false},
      {"BK??????.BK", "BK151430.BK", true}, {"BK??????.BK", "BK1514.BK", false}, {"*", "anything", true},
      {"*.*", "NOEXT", false}, {"T*K*.HST", "TK151430.HST", true}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

// A program run from the build folder finds the maps in the source tree.
TEST(DataDirs, ABuildTreeRunFindsTheSourceTreesData) {
  const std::vector<std::string> dirs = Files::DataDirs();
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(std::filesystem::weakly_canonical(dirs.front()), std::filesystem::weakly_canonical(ZOLT_TEST_DATA_DIR));
  EXPECT_NE(Files::FindIn(dirs, "MAPLIST.map"), "");
  EXPECT_NE(Files::FindIn(dirs, "demo.scn"), "");
}

}  // namespace
}  // namespace zolt
