// Reading a text file by items, as the map list, map files, configuration and
// backups are read: items are separated by commas or line ends, spaces before
// an item are skipped, a number ends at a comma, a space or a line end, a text
// ends at a comma or a line end (or runs between double quotes), and a
// rest-of-line read takes what is left of the line. Line ends are CR LF or LF;
// a Ctrl-Z ends the file as it did on DOS.
#pragma once

#include <string>
#include <string_view>

namespace zolt {

class ItemReader {
 public:
  explicit ItemReader(std::string content);

  // True when nothing is left to read.
  bool AtEnd() const;
  // Each read returns false, leaving `out` unchanged, when the file has
  // nothing left (the caller reports reading past the end).
  bool ReadNumber(double* out);
  bool ReadText(std::string* out);
  // Everything after the last item read up to the line end, possibly
  // nothing: after an item that ended its line, an empty text (the next
  // line is left for the next read).
  bool ReadRestOfLine(std::string* out);
  // A whole line (LINE INPUT): everything up to the next line end.
  bool ReadLine(std::string* out);

 private:
  void SkipSpaces();
  bool AtLineEnd() const;
  void TakeLineEnd();
  // After an item: spaces, then one comma or one line end.
  void TakeSeparator();
  // Everything up to the line end, which is taken.
  std::string TakeLine();

  std::string text_;
  size_t pos_ = 0;
  // The last number or text read ended at a line end, which it took.
  bool line_ended_ = false;
};

}  // namespace zolt
