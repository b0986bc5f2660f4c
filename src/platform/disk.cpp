#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/text.h"

namespace zolt {
namespace {

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool IsFile(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

// Names are the operator's own answers or come from the map list; anything
// that would reach outside its folder, or cannot be a file name at all, is a
// bad file name.
bool BadName(const std::string& name) {
  if (name.empty()) return true;
  for (unsigned char c : name)
    if (c < 32 || c == 127) return true;
  return false;
}

// Why the last save made on this thread failed, in words, for the places
// where the program tells it outside its screen (stderr as it ends).
thread_local std::string t_failure;

int Refused(int number, const std::string& why) {
  t_failure = why;
  return number;
}

int ErrnoToError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 53;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return 64;
    case EACCES:
    case EPERM:
    case EROFS:
      return 52;
    default:
      return 57;
  }
}

bool IsDir(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

// The folders of a path that are missing, made from the top down; a folder
// that is there is only looked at, as it is for nearly every save.
bool MakeDirs(const std::string& dir) {
  if (dir.empty() || IsDir(dir)) return true;
  std::string partial;
  std::stringstream ss(dir);
  std::string part;
  if (dir[0] == '/') partial = "/";
  while (std::getline(ss, part, '/')) {
    if (part.empty()) continue;
    partial += part + "/";
    if (IsDir(partial)) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

Files::Files(std::string current_dir, std::string config_dir, std::vector<std::string> data_dirs)
    : current_dir_(std::move(current_dir)), config_dir_(std::move(config_dir)), data_dirs_(std::move(data_dirs)) {}

std::string Files::UserConfigDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/zolt";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/zolt";
  return ".";
}

// The folder this program runs from.
static std::filesystem::path ProgramDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Whether this program runs from a build folder (a CMakeCache.txt beside it
// or above it), where the maps are still in the source tree.
static bool RunningFromBuildTree(std::filesystem::path dir) {
  std::error_code ec;
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "CMakeCache.txt", ec)) return true;
    if (dir == dir.parent_path()) break;
  }
  return false;
}

std::vector<std::string> Files::DataDirs() {
  std::vector<std::string> dirs;
  const std::filesystem::path program = ProgramDir();
  // An installed program finds its data beside it, wherever the install
  // was put or moved: bin/zolt and share/zolt.
  std::error_code ec;
  const std::filesystem::path beside = program.empty() ? program : program.parent_path() / "share" / "zolt";
  if (!beside.empty() && std::filesystem::is_directory(beside, ec)) dirs.push_back(beside.lexically_normal().string());
  if (dirs.empty() && !program.empty() && RunningFromBuildTree(program)) {
    dirs.push_back(ZOLT_SOURCE_DATA_DIR);
    dirs.push_back(ZOLT_BUILD_SAMPLES_DIR);  // the sample files the build made
  }
  if (std::find(dirs.begin(), dirs.end(), ZOLT_DATA_INSTALL_DIR) == dirs.end()) dirs.push_back(ZOLT_DATA_INSTALL_DIR);
  return dirs;
}

std::string Files::FindIn(const std::vector<std::string>& dirs, const std::string& name) {
  for (const std::string& dir : dirs) {
    const std::string path = Join(dir, name);
    if (IsFile(path)) return path;
  }
  return {};
}

std::vector<std::string> Files::Places(const std::string& name, FileKind kind) const {
  if (!name.empty() && name[0] == '\\') {
    std::vector<std::string> places = {Join(config_dir_, name.substr(1))};
    // D-103: the demo looks in the operator's own folder after its own.
    if (kind == FileKind::Shared && !shared_config_dir_.empty() && shared_config_dir_ != config_dir_)
      places.push_back(Join(shared_config_dir_, name.substr(1)));
    return places;
  }
  std::vector<std::string> places = {Join(current_dir_, name)};
  if (kind == FileKind::Map && name.find('/') == std::string::npos)
    for (const std::string& dir : data_dirs_) places.push_back(Join(dir, name));
  return places;
}

std::string Files::ShownPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  std::string prefix = home;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/')
    return "~" + path.substr(prefix.size());
  return path;
}

std::string Files::Resolve(const std::string& name, FileKind kind) const {
  if (!name.empty() && name[0] == '\\') {
    const std::vector<std::string> places = Places(name, kind);
    for (const std::string& place : places)
      if (IsFile(place)) return place;
    return places.front();
  }
  const std::string here = Join(current_dir_, name);
  if (kind != FileKind::Plain && !IsFile(here) && name.find('/') == std::string::npos) {
    for (const std::string& dir : data_dirs_) {
      const std::string there = Join(dir, name);
      if (IsFile(there)) return there;
    }
  }
  return here;
}

bool Files::Exists(const std::string& name, FileKind kind) const {
  return !BadName(name) && IsFile(Resolve(name, kind));
}

int Files::Read(const std::string& name, std::string* content, FileKind kind) const {
  if (BadName(name)) return 64;
  const std::string path = Resolve(name, kind);
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) return ErrnoToError(errno);
  if (S_ISDIR(sb.st_mode)) return 64;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ErrnoToError(errno ? errno : EACCES);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return 57;
  *content = ss.str();
  return 0;
}

namespace {

constexpr const char* kTempSuffix = ".tmp~";

// The file a save replaces: the path itself, or the end of its chain of
// symbolic links, so that the save goes through a link and the link stays.
// "" for a chain that does not end.
// D-40: a save writes through a symbolic link to its target.
std::string SaveTarget(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat sb {};
    if (::lstat(p.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) return p;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    if (target.is_relative()) target = std::filesystem::path(p).parent_path() / target;
    p = target.string();
  }
  return {};
}

// Whether the operator may change an existing file: the system's own test,
// and for the superuser, who passes that test for any file, the file's
// write bits, so that a file made read-only stays as it is.
bool MayWrite(const std::string& path, const struct stat& sb) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  return (sb.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The folder a path is in ("/" for one in the root, "." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

// Where a save of a name goes and what it replaces; the checks that refuse
// a save before anything is written.
struct SavePlace {
  std::string path;
  struct stat old {};
  bool replacing = false;
};

int CheckSave(const Files& files, const std::string& name, SavePlace* place) {
  if (BadName(name)) return Refused(64, "not a usable file name");
  const std::string link_path = files.Resolve(name);
  struct stat at {};
  const bool there = ::lstat(link_path.c_str(), &at) == 0;
  const std::string dir = FolderOf(link_path);
  // A name already there has its folder; only a new one may need it made.
  // A folder that cannot be made is told as such, not as a missing file.
  if (!there && !MakeDirs(dir))
    // D-50
    return Refused(kNoFolder, "cannot make the folder " + dir + ": " + std::strerror(errno));
  if (there && !S_ISLNK(at.st_mode)) {
    place->path = link_path;
    place->old = at;
    place->replacing = true;
  } else {
    place->path = SaveTarget(link_path);
    if (place->path.empty()) return Refused(64, "a symbolic link that leads nowhere usable");
    place->replacing = ::stat(place->path.c_str(), &place->old) == 0;
  }
  // The new file takes the place, the mode and (where the system lets it)
  // the owner of the one it replaces; a file the operator may not change is
  // refused and left as it is.
  if (place->replacing && S_ISDIR(place->old.st_mode)) return Refused(64, "a folder stands at that name");
  if (place->replacing && !MayWrite(place->path, place->old)) return Refused(52, "the file may not be changed");
  if (!IsDir(FolderOf(place->path)))
    return Refused(kNoFolder, "cannot write in the folder " + FolderOf(place->path) + ": " + std::strerror(ENOTDIR));
  if (::access(FolderOf(place->path).c_str(), W_OK | X_OK) != 0) {
    const int err = errno;
    const int number = ErrnoToError(err);
    return Refused(number == 53 ? kNoFolder : number,
                   "cannot write in the folder " + FolderOf(place->path) + ": " + std::strerror(err));
  }
  return 0;
}

}  // namespace

std::string Files::LastFailure() { return t_failure; }

int Files::CheckWrite(const std::string& name) const {
  t_failure.clear();
  SavePlace place;
  return CheckSave(*this, name, &place);
}

int Files::WriteBytes(const std::string& name, const std::string& content) const {
  t_failure.clear();
  SavePlace place;
  if (const int refused = CheckSave(*this, name, &place)) return refused;
  const std::string& path = place.path;
  const struct stat& old = place.old;
  const bool replacing = place.replacing;
  // D-39; D-40: the stale temporary file goes first.
  // Written beside the old file and renamed over it when complete, so that a
  // failed save leaves the previous file as it was. A temporary file left by
  // a save that was killed goes first; the new one is made afresh, never
  // through whatever stands at its name.
  const std::string temp = path + kTempSuffix;
  struct stat stale {};
  if (::lstat(temp.c_str(), &stale) == 0 && !S_ISDIR(stale.st_mode)) ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Refused(ErrnoToError(errno), "cannot make " + temp + ": " + std::strerror(errno));
  if (replacing) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Only the superuser may give a file away; anyone may keep its group
      // when a member of it. What the system refuses stays the saver's.
      // D-40: the file's owner, group and mode are kept.
      int kept = ::fchown(fd, old.st_uid, old.st_gid);
      if (kept != 0) kept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      (void)kept;
    }
    (void)::fchmod(fd, old.st_mode & 07777);
  }
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Refused(ErrnoToError(err) == 53 ? 57 : ErrnoToError(err), std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (synced != 0 || closed != 0) {
    ::unlink(temp.c_str());
    return Refused(57, std::strerror(synced != 0 ? synced : closed));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Refused(ErrnoToError(err), "cannot put " + temp + " in place: " + std::strerror(err));
  }
  return 0;
}

std::string Files::LinesText(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string content;
  content.reserve(size);
  for (const std::string& line : lines) AppendLine(&content, line);
  return content;
}

int Files::WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
  return WriteBytes(name, LinesText(lines));
}

int Files::Remove(const std::string& name) const {
  if (BadName(name)) return 64;
  if (::unlink(Resolve(name).c_str()) != 0) return ErrnoToError(errno);
  return 0;
}

// D-43: without regard to case, as on DOS.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  const std::string p = Upper(pattern), n = Upper(name);
  size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

namespace {

// The names in `folder` matching the wildcard, unsorted.
std::vector<std::string> Matching(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // What a killed save left behind is no file of the program's.
    if (EndsWith(name, kTempSuffix)) continue;
    if (WildcardMatch(pattern, name) && IsFile(Join(folder, name))) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

std::vector<std::string> Files::List(const std::string& pattern, FileKind kind) const {
  std::vector<std::string> names = Matching(current_dir_, pattern);
  // D-53: the samples of the data folder are listed too, a name of the current folder first.
  if (kind == FileKind::Sample) {
    for (const std::string& dir : data_dirs_) {
      for (std::string& name : Matching(dir, pattern))
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Files::NewestFirst(std::vector<std::string> names, FileKind kind) const {
  std::vector<std::pair<struct timespec, std::string>> dated;
  dated.reserve(names.size());
  for (std::string& name : names) {
    struct stat info {};
    struct timespec when {};
    if (::stat(Resolve(name, kind).c_str(), &info) == 0) when = info.st_mtim;
    dated.emplace_back(when, std::move(name));
  }
  std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
    if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
    if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
    return a.second > b.second;
  });
  names.clear();
  for (auto& [when, name] : dated) names.push_back(std::move(name));
  return names;
}

}  // namespace zolt
