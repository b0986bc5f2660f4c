// Fixed-column text work, 1-based as the records are laid out.
//
// Every column operation of the program goes through these helpers so that no
// other file does index arithmetic on records. All of them are total: columns
// outside the text give empty or shorter results, never an out-of-range read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zolt {

// Columns a..b (1-based, inclusive) of s; whatever part of that range exists.
std::string Cols(std::string_view s, int a, int b);
// n characters of s from column a (BASIC MID$).
std::string Mid(std::string_view s, int a, int n);
// From column a to the end.
std::string From(std::string_view s, int a);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
// The same as views into s (MidView, FromView, LeftView, below).
// Character at column a, or '\0' when the text is shorter.
inline char At(std::string_view s, int a) {
  return a >= 1 && static_cast<size_t>(a) <= s.size() ? s[static_cast<size_t>(a - 1)] : '\0';
}
// Overwrites columns from a on with v; only columns that exist are written.
void SetCols(std::string& s, int a, std::string_view v);
// s padded with blanks, or cut, to exactly n characters.
std::string Pad(std::string_view s, int n);
std::string RTrim(std::string_view s);
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
std::string Spaces(int n);
// Position (1-based) of the first `needle` at or after column `start`, 0 when none.
int Find(std::string_view s, std::string_view needle, int start = 1);
// The same for a needle of one character, as the received-line checks look
// for one on every line heard.
inline int Find(std::string_view s, char needle, int start = 1) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size() + 1) return 0;
  const size_t pos = s.find(needle, static_cast<size_t>(start - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}
inline int Length(std::string_view s) { return static_cast<int>(s.size()); }
// Mid, From and Left as views into s, for comparing and copying without a
// text of their own (valid while s is); inline, as they are taken for
// nearly every field of every line heard.
inline std::string_view MidView(std::string_view s, int a, int n) {
  if (a < 1) {
    n += a - 1;
    a = 1;
  }
  if (n <= 0 || a > Length(s)) return {};
  return s.substr(static_cast<size_t>(a - 1), static_cast<size_t>(n));
}
inline std::string_view FromView(std::string_view s, int a) {
  if (a < 1) a = 1;
  if (a > Length(s)) return {};
  return s.substr(static_cast<size_t>(a - 1));
}
inline std::string_view LeftView(std::string_view s, int n) {
  if (n <= 0) return {};
  return s.substr(0, static_cast<size_t>(n));
}
// True for a text of one or more of the digits 0 to 9 and nothing else.
inline bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
inline bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// EndsWith of the parts joined, without joining them.
inline bool EndsWithJoined(std::initializer_list<std::string_view> parts, std::string_view suffix) {
  size_t total = 0;
  for (const std::string_view part : parts) total += part.size();
  if (suffix.size() > total) return false;
  size_t left = suffix.size();
  for (const std::string_view* part = parts.end(); left > 0 && part != parts.begin();) {
    --part;
    const size_t n = part->size() < left ? part->size() : left;
    if (part->substr(part->size() - n) != suffix.substr(left - n, n)) return false;
    left -= n;
  }
  return true;
}
// s without its trailing blanks, as a view into s.
inline std::string_view RTrimView(std::string_view s) {
  // The blank tail of a fixed record, eight blanks at a time.
  constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;
  size_t n = s.size();
  for (uint64_t word = 0; n >= 8; n -= 8) {
    std::memcpy(&word, s.data() + n - 8, sizeof word);
    if (word != kEightBlanks) break;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// s with only its printable ASCII bytes (32 to 126), the others dropped.
std::string PrintableAscii(std::string_view s);
// s with every byte outside 32 to 126 turned into a blank, so that fixed
// columns stay where they were: what may go to the TNC in a converse line.
std::string UnprintableAsBlanks(std::string_view s);
// s with every carriage return and line feed turned into a blank, so that
// printing it never moves the cursor to another row.
std::string LineEndsAsBlanks(std::string_view s);
// The same in place, for the received line, which is taken again for every
// line without a new allocation.
void LineEndsToBlanks(std::string* s);
// In place: *s cut to its first n characters (Left), and cut or padded with
// blanks to exactly n (Pad), keeping its buffer.
void KeepLeft(std::string* s, int n);
void PadInPlace(std::string* s, int n);

// Takes the text before the first carriage return out of `buffer` (the
// carriage return goes too) into *line. False, leaving both alone, when the
// buffer holds no carriage return yet.
bool TakeLine(std::string* buffer, std::string* line);

// Text arriving in pieces and taken out a line at a time from its front.
// The lines taken are passed over, not erased: the front is dropped only
// when it is most of the buffer, so that a burst of any length is taken in
// time linear in its length.
//
// A line still arriving is held up to kLongestLine characters. Beyond that
// it is cut: what is held becomes a line of its own (longer than any line
// the program keeps, so the received-line handler tells it as "Long:"), and
// the rest of it is passed over as it arrives, up to and with its carriage
// return, so that a sender with no line end cannot make the buffer grow and
// the tail of a cut line is never read as a line of its own.
class LineBuffer {
 public:
  // D-31: a longer line is cut here and its rest passed over, so no sender grows the buffer.
  static constexpr size_t kLongestLine = 512;

  LineBuffer() = default;
  LineBuffer(std::string_view s) { *this = s; }  // NOLINT: set from a text
  // Set from a text (held whole). The rest of a cut line is still passed
  // over when the text ends with a carriage return or is empty.
  LineBuffer& operator=(std::string_view s);
  LineBuffer& operator+=(std::string_view s) {
    Compact();
    Append(s);
    return *this;
  }
  // As TakeLine does: the text before the first carriage return into *line.
  bool TakeLine(std::string* line);
  // What has not been taken.
  std::string_view View() const { return std::string_view(text_).substr(start_); }
  std::string Text() const { return std::string(View()); }
  bool empty() const { return start_ == text_.size(); }
  // Empties the buffer; the rest of a line being cut is still passed over.
  void clear() {
    text_.clear();
    start_ = 0;
    partial_ = 0;
  }
  bool HasLineEnd() const { return text_.find('\r', start_) != std::string::npos; }
  bool operator==(std::string_view s) const { return View() == s; }
  // True while the rest of a cut line is being passed over.
  bool Cutting() const { return cutting_; }
  // How many lines were cut.
  size_t Cuts() const { return cuts_; }

 private:
  void Compact();
  void Append(std::string_view s);

  std::string text_;
  size_t start_ = 0;    // where the text not yet taken begins
  size_t partial_ = 0;  // characters after the last carriage return
  bool cutting_ = false;
  size_t cuts_ = 0;
};

// A fixed-length record: always exactly W characters, padded with blanks on
// storing and cut when longer. The characters are held in the record itself,
// so that the tables of records are plain memory: storing, copying and
// moving a record never allocates.
template <int W>
class Record {
 public:
  static constexpr int kWidth = W;
  Record() { text_.fill(' '); }
  Record(std::string_view s) { *this = s; }                      // NOLINT: records are stored from texts
  Record(const std::string& s) : Record(std::string_view(s)) {}  // NOLINT
  Record(const char* s) : Record(std::string_view(s)) {}         // NOLINT
  Record& operator=(std::string_view s) {
    const size_t n = s.size() < static_cast<size_t>(W) ? s.size() : static_cast<size_t>(W);
    std::memmove(text_.data(), s.data(), n);  // a text from the record itself may overlap it
    std::memset(text_.data() + n, ' ', static_cast<size_t>(W) - n);
    return *this;
  }
  Record& operator=(const std::string& s) { return *this = std::string_view(s); }
  Record& operator=(const char* s) { return *this = std::string_view(s); }
  // Stores the texts one after the other, as storing their joined text
  // would, without making it. None may be a view into this record.
  void Join(std::string_view a, std::string_view b, std::string_view c) { Join({a, b, c}); }
  void Join(std::initializer_list<std::string_view> parts) {
    size_t at = 0;
    for (const std::string_view part : parts) {
      const size_t n = part.size() < static_cast<size_t>(W) - at ? part.size() : static_cast<size_t>(W) - at;
      if (n) std::memcpy(text_.data() + at, part.data(), n);
      at += n;
    }
    std::memset(text_.data() + at, ' ', static_cast<size_t>(W) - at);
  }
  std::string_view view() const { return std::string_view(text_.data(), text_.size()); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string Trimmed() const { return RTrim(view()); }
  std::string Cols(int a, int b) const { return zolt::Cols(view(), a, b); }
  std::string_view ColsView(int a, int b) const { return MidView(view(), a, b - a + 1); }
  std::string From(int a) const { return zolt::From(view(), a); }
  char At(int a) const { return a >= 1 && a <= W ? text_[static_cast<size_t>(a - 1)] : '\0'; }
  void SetCols(int a, std::string_view v) {
    for (int k = 0; k < Length(v); ++k)
      if (a + k >= 1 && a + k <= W) text_[static_cast<size_t>(a + k - 1)] = v[static_cast<size_t>(k)];
  }
  bool operator==(const Record& o) const { return text_ == o.text_; }
  // Whether columns a to W of the two records are the same.
  bool SameFrom(const Record& o, int a) const {
    const size_t from = a < 1 ? 0 : static_cast<size_t>(a - 1);
    return from >= static_cast<size_t>(W) || view().substr(from) == o.view().substr(from);
  }

 private:
  std::array<char, W> text_;
};

using Record80 = Record<80>;
using Record128 = Record<128>;

}  // namespace zolt
