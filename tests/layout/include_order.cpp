/*
 * Checks the quoted includes of a source tree against an order of folders and words each breach as
 * a sentence. CheckIncludeOrder turns the order into a level number for each folder, walks the
 * source files in sorted order and compares the level of a file's folder with that of the folder
 * it includes from. Only an include of the same folder or a lower level passes. SourceFolders uses
 * the same walk, so the folders it lists are the ones the check meets.
 */
#include "layout/include_order.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

namespace zolt::layout {
namespace fs = std::filesystem;

namespace {

// Lies below level 0, so it has to be tested for before levels are compared; otherwise an unplaced
// folder would pass as a low one.
constexpr int kNoPlace = -1;

int LevelOf(const std::map<std::string, int>& levels, const std::string& folder) {
  const auto it = levels.find(folder);
  return it == levels.end() ? kNoPlace : it->second;
}

bool IsSource(const fs::path& path) { return path.extension() == ".h" || path.extension() == ".cpp"; }

std::vector<fs::path> SourceFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  }
  // Sorted, so that what a failure lists reads the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// Forward slashes on every platform, to match names such as "platform/links". A file at the top of
// the tree gives an empty string.
std::string FolderOf(const fs::path& relative) { return relative.parent_path().generic_string(); }

}  // namespace

std::string Violation::Text() const {
  switch (kind) {
    case Kind::Above:
      return file + " includes \"" + include + "\": " + from + " may not include " + to + ", which stands above it";
    case Kind::Beside:
      return file + " includes \"" + include + "\": " + from + " may not include " + to + ", which stands beside it";
    case Kind::Unplaced:
      break;
  }
  // An empty include marks the case where the file's own folder is unplaced.
  if (include.empty()) return file + ": its folder " + from + " has no place in the include order";
  return file + " includes \"" + include + "\": the folder " + to + " has no place in the include order";
}

std::vector<Violation> CheckIncludeOrder(const fs::path& root, const IncludeOrder& order) {
  std::map<std::string, int> levels;
  for (size_t level = 0; level < order.size(); ++level) {
    // A folder named twice keeps the later, higher level.
    for (const std::string& folder : order[level]) levels[folder] = static_cast<int>(level);
  }
  // Only a directive at the start of a line: an include named in a comment
  // ("// #include ...", or prose) is no include.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Violation> found;
  for (const fs::path& path : SourceFiles(root)) {
    const fs::path relative = path.lexically_relative(root);
    const std::string file = relative.generic_string();
    const std::string from = FolderOf(relative);
    const int from_level = LevelOf(levels, from);
    if (from_level == kNoPlace) {
      // Reported once for the file; its includes are not read, as there is no level to compare
      // them with.
      found.push_back({Violation::Kind::Unplaced, file, "", from.empty() ? "(the top of the tree)" : from, ""});
      continue;
    }
    std::ifstream in(path);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string include = match[1].str();
      // The path is taken as written and not resolved, so "../text/a.h" gives the folder
      // "../text", which counts as unplaced unless the order names it so.
      const std::string to = FolderOf(fs::path(include));
      // A bare name is a file of the same folder.
      if (to.empty() || to == from) continue;
      // With kIncludeOrder, core is level 5 and screens level 7: core including screens is Above,
      // screens including core passes.
      const int to_level = LevelOf(levels, to);
      if (to_level == kNoPlace) {
        found.push_back({Violation::Kind::Unplaced, file, include, from, to});
      } else if (to_level > from_level) {
        found.push_back({Violation::Kind::Above, file, include, from, to});
      } else if (to_level == from_level) {
        found.push_back({Violation::Kind::Beside, file, include, from, to});
      }
    }
  }
  return found;
}

std::vector<std::string> SourceFolders(const fs::path& root) {
  std::vector<std::string> folders;
  for (const fs::path& path : SourceFiles(root)) folders.push_back(FolderOf(path.lexically_relative(root)));
  // Files sorted by path need not keep a folder together: a/b.h, a/c/d.h, a/z.h give a, a/c, a.
  // std::unique drops only neighbouring repeats, so the folders are sorted first.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

}  // namespace zolt::layout
