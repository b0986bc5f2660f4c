#include "files/textfile.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "core/errors.h"
#include "text/text.h"

namespace zolt {
namespace {

// A device error is repeated, as the error handler asks; a disk that keeps
// failing is given up after a few tries so that the program stays usable.
constexpr int kDeviceRetries = 3;

}  // namespace

std::optional<InputFile> InputFile::Open(App& app, const std::string& name, FileKind kind) {
  app.st.OpenFileName = name;
  for (int attempt = 0;; ++attempt) {
    std::string content;
    const int error = app.pf.files().Read(name, &content, kind);
    if (error == 0) return InputFile(app, std::move(content));
    // D-37: a device error is tried three times, then given up.
    if (ErrorHandler(app, error) != ErrorAction::Repeat || attempt + 1 >= kDeviceRetries) return std::nullopt;
    app.pf.Wait(1, kWakeOnTime);
  }
}

bool InputFile::Report(bool ok) {
  if (!ok) ErrorHandler(*app_, 62);
  return ok;
}

bool InputFile::Number(double* out) { return Report(reader_.ReadNumber(out)); }

bool InputFile::Number(float* out) {
  double value = 0;
  if (!Number(&value)) return false;
  *out = static_cast<float>(value);
  return true;
}

bool InputFile::Text(std::string* out) { return Report(reader_.ReadText(out)); }
bool InputFile::RestOfLine(std::string* out) { return Report(reader_.ReadRestOfLine(out)); }
bool InputFile::Line(std::string* out) { return Report(reader_.ReadLine(out)); }

bool WriteTextFile(App& app, const std::string& name, const std::vector<std::string>& lines) {
  app.st.OpenFileName = name;
  for (int attempt = 0;; ++attempt) {
    const int error = app.pf.files().WriteLines(name, lines);
    if (error == 0) return true;
    if (ErrorHandler(app, error) != ErrorAction::Repeat || attempt + 1 >= kDeviceRetries) return false;
    app.pf.Wait(1, kWakeOnTime);
  }
}

namespace {

// `make` makes the file's bytes, the same each time it is called: a repeat
// asks for them again.
void SaveAttempt(App& app, const std::string& name, std::shared_ptr<const std::function<std::string()>> make,
                 std::function<void()> saved, int attempt) {
  app.pf.SaveMadeInBackground(name, *make, [&app, name, make, saved, attempt](int error, bool later) {
    // A result that comes later finds the screen in other hands: what it
    // prints leaves the cursor and colours where they were.
    const Screen::TextPlace place = app.scr.Place();
    if (error == 0) {
      if (saved) saved();
    } else if (app.ending) {
      std::cerr << "zolt: cannot save " << name << " (error " << error << ")\n";
      app.unsaved_at_end = true;
    } else {
      app.st.OpenFileName = name;
      if (ErrorHandler(app, error) == ErrorAction::Repeat && attempt + 1 < kDeviceRetries) {
        if (!later) app.pf.Wait(1, kWakeOnTime);
        SaveAttempt(app, name, make, saved, attempt + 1);
      }
    }
    if (later) app.scr.Restore(place);
  });
}

}  // namespace

void SaveTextFile(App& app, const std::string& name, const std::vector<std::string>& lines,
                  std::function<void()> saved) {
  SaveFileText(app, name, Files::LinesText(lines), std::move(saved));
}

void SaveFileText(App& app, const std::string& name, std::string text, std::function<void()> saved) {
  auto content = std::make_shared<const std::string>(std::move(text));
  SaveMadeText(app, name, [content] { return *content; }, std::move(saved));
}

void SaveMadeText(App& app, const std::string& name, std::function<std::string()> make, std::function<void()> saved) {
  app.st.OpenFileName = name;
  SaveAttempt(app, name, std::make_shared<const std::function<std::string()>>(std::move(make)), std::move(saved), 0);
}

std::string NameOnDisk(App& app, const std::string& name, FileKind kind) {
  if (name.find_first_of("*?/\\") != std::string::npos || app.pf.files().Exists(name, kind)) return name;
  const std::vector<std::string> matches = app.pf.files().List(name, kind);
  return matches.empty() ? name : matches.front();
}

namespace {

// A name's width in the listing: 16 columns, or its length and two blanks.
// D-43: several names a row, so a long list does not scroll off.
int ListedWidth(const std::string& name) { return std::max(Length(name) + 2, 16); }

// The names (in name order) laid out several to a row of 79 columns.
std::vector<std::string> ListedRows(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  std::string row;
  for (const std::string& name : names) {
    if (!row.empty() && Length(row) + Length(name) > Screen::kCols - 1) {
      rows.push_back(RTrim(row));
      row.clear();
    }
    row += Pad(name, ListedWidth(name));
  }
  if (!row.empty()) rows.push_back(RTrim(row));
  return rows;
}

}  // namespace

int PrintFileNames(App& app, const std::string& pattern, int last_row, FileKind kind) {
  Screen& scr = app.scr;
  const std::vector<std::string> names = app.pf.files().List(pattern, kind);
  const int room = last_row - scr.CursorRow() + 1;
  const auto count = [](const std::vector<std::string>& v) { return static_cast<int>(v.size()); };
  std::vector<std::string> rows = ListedRows(names);
  if (count(rows) > room && room > 0) {
    // The newest names that leave the last row for the count of the rest.
    const std::vector<std::string> newest = app.pf.files().NewestFirst(names, kind);
    std::vector<std::string> shown;
    rows.clear();
    for (const std::string& name : newest) {
      std::vector<std::string> more = shown;
      more.insert(std::upper_bound(more.begin(), more.end(), name), name);
      std::vector<std::string> more_rows = ListedRows(more);
      if (count(more_rows) > room - 1) break;
      shown = std::move(more);
      rows = std::move(more_rows);
    }
    // D-52: the newest names that fit, in name order, and the count of the rest.
    rows.push_back("... " + std::to_string(names.size() - shown.size()) + " older files not listed");
  }
  for (int r = 0; r < std::min(count(rows), room); ++r) {
    scr.Print(rows[static_cast<size_t>(r)]);
    scr.NewLine();
  }
  return static_cast<int>(names.size());
}

}  // namespace zolt
