// Text files as the program reads and writes them, with every failure
// handed to the error handler: a file opened for reading is read by items
// (a read past its end is error 62, skipped), and a file written is replaced
// whole, atomically.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app.h"
#include "text/items.h"

namespace zolt {

class InputFile {
 public:
  // Opens `name` for reading, OpenFileName set to it. A missing file (53)
  // and the other errors are reported by the error handler and give nullopt.
  static std::optional<InputFile> Open(App& app, const std::string& name, FileKind kind = FileKind::Plain);

  bool AtEnd() const { return reader_.AtEnd(); }
  // Each read past the end of the file reports 62 and returns false,
  // leaving its variable as it was.
  bool Number(double* out);
  bool Number(float* out);
  bool Text(std::string* out);
  bool RestOfLine(std::string* out);
  bool Line(std::string* out);

 private:
  InputFile(App& app, std::string content) : app_(&app), reader_(std::move(content)) {}
  bool Report(bool ok);

  App* app_;
  ItemReader reader_;
};

// Writes the lines (each ended by CR LF) to `name`, replacing it only when
// the whole file is written. Returns false after reporting a failure.
bool WriteTextFile(App& app, const std::string& name, const std::vector<std::string>& lines);

// The same save made through the platform's background saves, for the logs
// saved as the channel runs: `saved` runs once the save is known to be
// made, the error handler (and the repeat it asks for) once it fails. Where
// the platform answers at once (the scenario runner), all of it happens
// before this returns, as WriteTextFile does it; otherwise when the result
// comes, with the text cursor and colours left as they were found.
void SaveTextFile(App& app, const std::string& name, const std::vector<std::string>& lines,
                  std::function<void()> saved);
// The same with the file's bytes made already (Files::LinesText's form).
void SaveFileText(App& app, const std::string& name, std::string text, std::function<void()> saved);
// The same with the bytes made by `make` where the platform saves (the
// writer's thread), from what it holds: a copy of the lines as they stood.
void SaveMadeText(App& app, const std::string& name, std::function<std::string()> make, std::function<void()> saved);

// The name a file typed by the operator has on disk: DOS names were the same
// in any case, so "bk151430.bk" finds BK151430.BK when no file has the name
// exactly as typed. Names with wildcards or folders are left as they are.
// With the Sample kind, the shipped sample files count as on disk.
std::string NameOnDisk(App& app, const std::string& name, FileKind kind = FileKind::Plain);

// Prints the names in the current folder that match a wildcard ("*.BK"),
// several to a row, from the cursor's row down to `last_row` at most. When
// they do not all fit, the newest that fit are listed and the last row
// tells how many older ones are left out. Returns how many there were.
// With the Sample kind, the shipped sample files are listed among them.
int PrintFileNames(App& app, const std::string& pattern, int last_row, FileKind kind = FileKind::Plain);

}  // namespace zolt
