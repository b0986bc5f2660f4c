#include "text/items.h"

#include "text/number.h"

namespace zolt {

ItemReader::ItemReader(std::string content) : text_(std::move(content)) {
  const size_t ctrl_z = text_.find('\x1a');
  if (ctrl_z != std::string::npos) text_.resize(ctrl_z);
}

bool ItemReader::AtEnd() const { return pos_ >= text_.size(); }

void ItemReader::SkipSpaces() {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
}

bool ItemReader::AtLineEnd() const { return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n'); }

void ItemReader::TakeLineEnd() {
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

void ItemReader::TakeSeparator() {
  SkipSpaces();
  line_ended_ = false;
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (AtLineEnd()) {
    TakeLineEnd();
    line_ended_ = true;
  } else if (AtEnd()) {
    line_ended_ = true;  // the file's last line, without its line end
  }
}

// Leading spaces and line ends before an item are passed over, as INPUT# did.
static void SkipBlankStart(const std::string& t, size_t* pos) {
  while (*pos < t.size() && (t[*pos] == ' ' || t[*pos] == '\r' || t[*pos] == '\n')) ++*pos;
}

bool ItemReader::ReadNumber(double* out) {
  SkipBlankStart(text_, &pos_);
  if (AtEnd()) return false;
  const size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ' ' && text_[pos_] != '\r' && text_[pos_] != '\n')
    ++pos_;
  *out = Val(std::string_view(text_).substr(start, pos_ - start));
  TakeSeparator();
  return true;
}

bool ItemReader::ReadText(std::string* out) {
  // Unlike a number, a text may be empty: an empty line is an empty text
  // (the configuration file holds empty reserved lines).
  SkipSpaces();
  if (AtEnd()) return false;
  if (text_[pos_] == '"') {
    const size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
    *out = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;
    // Anything between the closing quote and the separator is passed over.
    while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) ++pos_;
    TakeSeparator();
    return true;
  }
  const size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) ++pos_;
  *out = text_.substr(start, pos_ - start);
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    line_ended_ = false;
  } else {
    TakeLineEnd();
    line_ended_ = true;
  }
  return true;
}

std::string ItemReader::TakeLine() {
  const size_t start = pos_;
  while (pos_ < text_.size() && !AtLineEnd()) ++pos_;
  std::string line = text_.substr(start, pos_ - start);
  TakeLineEnd();
  line_ended_ = false;
  return line;
}

bool ItemReader::ReadRestOfLine(std::string* out) {
  // D-2: the rest of a line whose end the item before took is an empty text, not the next line.
  if (line_ended_) {
    // The item before took its line's end: what is left of that line is
    // nothing, and the next line belongs to the next read.
    line_ended_ = false;
    out->clear();
    return true;
  }
  if (AtEnd()) return false;
  *out = TakeLine();
  return true;
}

bool ItemReader::ReadLine(std::string* out) {
  if (AtEnd()) return false;
  *out = TakeLine();
  return true;
}

}  // namespace zolt
