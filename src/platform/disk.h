// File names and file access. Names are resolved in one place:
//   "\NAME"            the configuration folder ($XDG_CONFIG_HOME/zolt, else
//                      ~/.config/zolt; the scenario runner uses its DIR);
//                      a shared one (the automatic display's steps) there
//                      first, then in the operator's own configuration
//                      folder when the program keeps another (the demo)
//   a map file name    the current folder first, then the installed data folder
//   a backup or track  the same, for reading: the sample files ZOLT ships
//   file to read       (MARTHON.BK ...) are found wherever it runs
//   any other name     the current folder
// Every write goes to a temporary file that is renamed over the old one when
// complete, so a failed or interrupted save never destroys the previous file.
// Text files are written with CR LF line ends. Failures are the error
// numbers the error handler knows: 53 not found, 64 bad name, 52 bad file
// number or name, 57 device error, 76 a folder that cannot be made or
// written in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolt {

// Map: a map list or map file. Sample: a backup or track history file to
// read, which may be one of the shipped samples.
enum class FileKind { Plain, Map, Shared, Sample };

// The error number of a save whose folder cannot be made or written in.
constexpr int kNoFolder = 76;

class Files {
 public:
  Files(std::string current_dir, std::string config_dir, std::vector<std::string> data_dirs);

  // The path a name stands for (for reading: the first that exists).
  std::string Resolve(const std::string& name, FileKind kind = FileKind::Plain) const;
  bool Exists(const std::string& name, FileKind kind = FileKind::Plain) const;
  // 0, or the error number.
  int Read(const std::string& name, std::string* content, FileKind kind = FileKind::Plain) const;
  // Writes the lines, each ended by CR LF, atomically. 0 or the error number.
  int WriteLines(const std::string& name, const std::vector<std::string>& lines) const;
  int WriteBytes(const std::string& name, const std::string& content) const;
  // 0, or the error number WriteBytes gives a save of `name` before it
  // writes anything (a bad name, a folder that cannot be made or written,
  // a file the operator may not change); what is left is the disk's own.
  int CheckWrite(const std::string& name) const;
  // Why the last failed WriteBytes, WriteLines or CheckWrite of this thread
  // failed, in words ("No space left on device"); "" after one that worked.
  static std::string LastFailure();
  // The lines as WriteLines writes them.
  static std::string LinesText(const std::vector<std::string>& lines);
  // One line of that text added to `text`.
  static void AppendLine(std::string* text, std::string_view line) { text->append(line).append("\r\n"); }
  int Remove(const std::string& name) const;
  // Names in the current folder matching a DOS wildcard ("*.BK", "*.hst"),
  // compared without regard to case, sorted. Of the Sample kind, also the
  // names in the data folders that no file of the current folder hides.
  std::vector<std::string> List(const std::string& pattern, FileKind kind = FileKind::Plain) const;
  // The names, newest first: by the time each file was last written, names
  // written at the same moment by name, the later first.
  std::vector<std::string> NewestFirst(std::vector<std::string> names, FileKind kind = FileKind::Plain) const;

  // The folder shared "\NAME" files are looked for in after the
  // configuration folder ("" for none).
  void ShareConfigWith(std::string dir) { shared_config_dir_ = std::move(dir); }
  // The paths a read of `name` looks at, in order.
  std::vector<std::string> Places(const std::string& name, FileKind kind = FileKind::Plain) const;
  // A path as the operator knows it: the home folder as "~".
  static std::string ShownPath(const std::string& path);

  const std::string& CurrentDir() const { return current_dir_; }
  const std::string& ConfigDir() const { return config_dir_; }

  // The configuration folder of the desktop user.
  static std::string UserConfigDir();
  // The installed data folders (maps, the demo channel): the source tree's
  // data folder first when the program runs from a build folder, then the
  // installed one.
  static std::vector<std::string> DataDirs();
  // The first of `dirs` that holds `name`, as a path; "" when none does.
  static std::string FindIn(const std::vector<std::string>& dirs, const std::string& name);

 private:
  std::string current_dir_;
  std::string config_dir_;
  std::vector<std::string> data_dirs_;
  std::string shared_config_dir_;
};

// Whether a name matches a DOS wildcard (* and ?), without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace zolt
