// A configuration file the demo shares with the operator's own folder: read
// from the demo's folder first, then from the operator's; other
// configuration files never leave the demo's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace zolt {
namespace {

namespace fs = std::filesystem;

struct Folders {
  fs::path root, demo, own;
};

Folders Make(const std::string& name) {
  Folders f;
  f.root = fs::path(ZOLT_BINARY_DIR) / "files-shared-test" / name;
  fs::remove_all(f.root);
  f.demo = f.root / "own" / "demo";
  f.own = f.root / "own";
  fs::create_directories(f.demo);
  return f;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// D-103
TEST(SharedConfigFiles, TheDemosOwnFolderFirstThenTheOperatorsAndOnlyForSharedFiles) {
  const Folders f = Make("lookup");
  Files files(f.root.string(), f.demo.string(), {});
  files.ShareConfigWith(f.own.string());
  std::string text;

  // Only in the operator's folder: found there when shared, not otherwise.
  Write(f.own / "autodisplay", "L 10\n");
  Write(f.own / "CFIG108.ZOL", "the operator's\n");
  EXPECT_EQ(files.Read("\\autodisplay", &text, FileKind::Shared), 0);
  EXPECT_EQ(text, "L 10\n");
  EXPECT_EQ(files.Read("\\autodisplay", &text), 53);
  EXPECT_EQ(files.Read("\\CFIG108.ZOL", &text), 53);

  // In both: the demo's own.
  Write(f.demo / "autodisplay", "P 20\n");
  EXPECT_EQ(files.Read("\\autodisplay", &text, FileKind::Shared), 0);
  EXPECT_EQ(text, "P 20\n");

  const std::vector<std::string> places = {(f.demo / "autodisplay").string(), (f.own / "autodisplay").string()};
  EXPECT_EQ(files.Places("\\autodisplay", FileKind::Shared), places);
  EXPECT_EQ(files.Places("\\autodisplay"), std::vector<std::string>{places.front()});
}

TEST(SharedConfigFiles, WithoutASharedFolderOnlyTheConfigurationFolder) {
  const Folders f = Make("alone");
  Files files(f.root.string(), f.demo.string(), {});
  Write(f.own / "autodisplay", "L 10\n");
  std::string text;
  EXPECT_EQ(files.Read("\\autodisplay", &text, FileKind::Shared), 53);
  EXPECT_EQ(files.Places("\\autodisplay", FileKind::Shared).size(), 1u);
  // The same folder shared with itself is looked at once.
  files.ShareConfigWith(f.demo.string());
  EXPECT_EQ(files.Places("\\autodisplay", FileKind::Shared).size(), 1u);
}

TEST(SharedConfigFiles, PathsUnderTheHomeFolderAreShownWithATilde) {
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home && *home);
  const std::string h = home;
  EXPECT_EQ(Files::ShownPath(h + "/.config/zolt"), "~/.config/zolt");
  EXPECT_EQ(Files::ShownPath("/nowhere-else/.config/zolt"), "/nowhere-else/.config/zolt");
  // A folder whose name only starts like the home folder's is not under it.
  EXPECT_EQ(Files::ShownPath(h + "x/zolt"), h + "x/zolt");
}

}  // namespace
}  // namespace zolt
