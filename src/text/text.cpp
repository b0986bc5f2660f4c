#include "text/text.h"

#include <algorithm>
#include <cstring>

namespace zolt {

std::string Mid(std::string_view s, int a, int n) { return std::string(MidView(s, a, n)); }

std::string Cols(std::string_view s, int a, int b) { return Mid(s, a, b - a + 1); }

std::string From(std::string_view s, int a) { return std::string(FromView(s, a)); }

std::string Left(std::string_view s, int n) { return std::string(LeftView(s, n)); }

std::string Right(std::string_view s, int n) {
  if (n <= 0) return {};
  if (n >= Length(s)) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

void SetCols(std::string& s, int a, std::string_view v) {
  for (int k = 0; k < Length(v); ++k) {
    const int col = a + k;
    if (col >= 1 && col <= Length(s)) s[static_cast<size_t>(col - 1)] = v[static_cast<size_t>(k)];
  }
}

std::string Pad(std::string_view s, int n) {
  if (n <= 0) return {};
  std::string out(s.substr(0, std::min(s.size(), static_cast<size_t>(n))));
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }

std::string LTrim(std::string_view s) {
  size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return std::string(s.substr(start));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string Spaces(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

int Find(std::string_view s, std::string_view needle, int start) {
  if (start < 1) start = 1;
  if (start > Length(s) + 1) return 0;
  const size_t pos = s.find(needle, static_cast<size_t>(start - 1));
  if (pos == std::string_view::npos) return 0;
  return static_cast<int>(pos) + 1;
}

std::string PrintableAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s)
    if (c >= 32 && c <= 126) out += c;
  return out;
}

std::string UnprintableAsBlanks(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c < 32 || c > 126) c = ' ';
  return out;
}

std::string LineEndsAsBlanks(std::string_view s) {
  std::string out(s);
  LineEndsToBlanks(&out);
  return out;
}

void LineEndsToBlanks(std::string* s) {
  // Most lines have none: two fast scans settle that.
  if (!std::memchr(s->data(), '\r', s->size()) && !std::memchr(s->data(), '\n', s->size())) return;
  for (char& c : *s)
    if (c == '\r' || c == '\n') c = ' ';
}

void KeepLeft(std::string* s, int n) {
  if (n < 0) n = 0;
  if (s->size() > static_cast<size_t>(n)) s->resize(static_cast<size_t>(n));
}

void PadInPlace(std::string* s, int n) { s->resize(static_cast<size_t>(n < 0 ? 0 : n), ' '); }

bool TakeLine(std::string* buffer, std::string* line) {
  const size_t cr = buffer->find('\r');
  if (cr == std::string::npos) return false;
  line->assign(*buffer, 0, cr);
  buffer->erase(0, cr + 1);
  return true;
}

LineBuffer& LineBuffer::operator=(std::string_view s) {
  text_.assign(s);
  start_ = 0;
  const size_t cr = s.rfind('\r');
  partial_ = cr == std::string_view::npos ? s.size() : s.size() - cr - 1;
  if (partial_ > 0) cutting_ = false;
  return *this;
}

bool LineBuffer::TakeLine(std::string* line) {
  const size_t cr = text_.find('\r', start_);
  if (cr == std::string::npos) return false;
  line->assign(text_, start_, cr - start_);
  start_ = cr + 1;
  if (start_ == text_.size()) clear();
  return true;
}

void LineBuffer::Append(std::string_view s) {
  while (!s.empty()) {
    if (cutting_) {
      const size_t cr = s.find('\r');
      if (cr == std::string_view::npos) return;
      s.remove_prefix(cr + 1);
      cutting_ = false;
      continue;
    }
    // The lines that fit go in as they are, in one piece.
    size_t run = 0;
    size_t line = partial_;
    bool over = false;
    while (run < s.size()) {
      const size_t cr = s.find('\r', run);
      const size_t end = cr == std::string_view::npos ? s.size() : cr;
      if (line + (end - run) > kLongestLine) {
        over = true;
        break;
      }
      if (cr == std::string_view::npos) {
        line += end - run;
        run = end;
        break;
      }
      run = cr + 1;
      line = 0;
    }
    text_.append(s.substr(0, run));
    partial_ = line;
    if (!over) return;
    // This line outgrows the bound: it ends where the bound falls, and the
    // rest of it goes.
    const size_t keep = kLongestLine - line;
    text_.append(s.substr(run, keep));
    text_.push_back('\r');
    partial_ = 0;
    cutting_ = true;
    ++cuts_;
    s.remove_prefix(run + keep);
  }
}

void LineBuffer::Compact() {
  // Dropping the front costs what is left after it: done only when that is
  // no more than what was taken, so each byte is moved at most once on
  // average.
  if (start_ > 0 && start_ >= text_.size() - start_) {
    text_.erase(0, start_);
    start_ = 0;
  }
}

}  // namespace zolt
