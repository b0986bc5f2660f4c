// zolt --own-folder, as the desktop entry starts it: the program works in
// ZOLT's own folder (made when missing), not in the folder it was started
// from, so that its backups and logs never land in the home folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zolt {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// D-141
TEST(OwnFolder, TheProgramWorksInZoltsOwnFolderMadeWhenMissing) {
  struct Case {
    const char* name;
    bool xdg;         // XDG_DATA_HOME set
    const char* own;  // the folder under the test's home
  };
  for (const Case& c : {Case{"home", false, ".local/share/zolt"}, Case{"xdg", true, "data/zolt"}}) {
    const fs::path root = fs::path(ZOLT_BINARY_DIR) / "scenario-out" / (std::string("own_folder_") + c.name);
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "started");
    // Ctrl-S makes the dated backup; the first start's questions are
    // answered first. The silent TNC holds the start-up until 14:30:07.6
    // (6 s for its prompt, then the list), so Ctrl-S comes at 14:30:09, in
    // the minute the backup is named for.
    std::ofstream(root / "run.zs") << "tnc raw\nstart\nkey \"n0call\" Enter Enter Enter Enter\nwait 9\n"
                                      "key Ctrl-S\nwait 2\nstate s\n";
    const std::string env = "HOME=" + (root / "home").string() + " XDG_CONFIG_HOME=" + (root / "cfg").string() +
                            (c.xdg ? " XDG_DATA_HOME=" + (root / "home" / "data").string() : " XDG_DATA_HOME=");
    const std::string command = "cd " + (root / "started").string() + " && env " + env + " " +
                                std::string(ZOLT_BINARY_DIR) + "/zolt --own-folder --script ../run.zs";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path own = root / "home" / c.own;
    const std::vector<std::string> there = Names(own);
    EXPECT_NE(std::find(there.begin(), there.end(), "s.state"), there.end()) << c.name;
    EXPECT_NE(std::find(there.begin(), there.end(), "BK151430.BK"), there.end()) << c.name;
    EXPECT_TRUE(Names(root / "started").empty()) << c.name;
  }
}

}  // namespace
}  // namespace zolt
