#include "platform/headless/script.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

#include "platform/headless/script_verbs.h"

namespace zolt {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The command word and what follows it, without the blanks between them;
// *verbatim is everything after the one blank that follows the word, so that
// a line handed on as it stands keeps its leading blanks.
void SplitVerb(std::string_view line, std::string_view* verb, std::string_view* rest, std::string_view* verbatim) {
  size_t i = 0;
  while (i < line.size() && IsScriptBlank(line[i])) ++i;
  size_t j = i;
  while (j < line.size() && !IsScriptBlank(line[j])) ++j;
  *verb = line.substr(i, j - i);
  *verbatim = j < line.size() ? line.substr(j + 1) : std::string_view();
  while (j < line.size() && IsScriptBlank(line[j])) ++j;
  *rest = line.substr(j);
}

// A command read into the one given as a fresh command would be, in the
// room its text and items already have.
void Renew(ScriptCommand* command, ScriptVerb verb, int line) {
  command->verb = verb;
  command->line = line;
  command->text.clear();
  command->items.clear();
  command->number = 0;
  command->centis = 0;
  command->display = DisplayKind::Ega;
  command->tnc = TncKind::Sim;
  if (command->pace != "fast") command->pace = "fast";
}

}  // namespace

bool DaysFromDate(int year, int month, int day, int64_t* days) {
  using namespace std::chrono;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return false;
  *days = sys_days{ymd}.time_since_epoch().count();
  return true;
}

void DateFromDays(int64_t days, int* year, int* month, int* day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  *year = static_cast<int>(ymd.year());
  *month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  *day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

bool UnescapeScriptText(std::string_view text, std::string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 1 >= text.size()) {
      *error = "a lone backslash ends the text";
      return false;
    }
    const char e = text[++i];
    switch (e) {
      case 'r':
        out->push_back('\r');
        break;
      case 'n':
        out->push_back('\n');
        break;
      case '\\':
        out->push_back('\\');
        break;
      case '"':
        out->push_back('"');
        break;
      case 'x': {
        const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          *error = "\\x needs two hexadecimal digits";
          return false;
        }
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:
        *error = std::string("unknown escape '\\") + e + "'";
        return false;
    }
  }
  return true;
}

ScriptReader::ScriptReader(std::string_view text)
    : ScriptReader(std::make_unique<std::istringstream>(std::string(text))) {}

ScriptReader::ScriptReader(std::unique_ptr<std::istream> in) : in_(std::move(in)) {}

bool ScriptReader::NextLine(std::string* line) {
  // The script is taken a block at a time and its lines found in the block,
  // as getline would give them: a final line end does not start another
  // line, and a last line without one is a line.
  for (;;) {
    const char* start = block_.data() + at_;
    const size_t left = end_ - at_;
    if (const void* end = std::memchr(start, '\n', left)) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(end) - start);
      line->assign(start, n);
      at_ += n + 1;
      break;
    }
    if (!in_ || !*in_) {
      if (left == 0) return false;
      line->assign(start, left);
      at_ = end_;
      break;
    }
    std::memmove(block_.data(), start, left);
    at_ = 0;
    end_ = left;
    if (block_.size() < end_ + kBlock) block_.resize(end_ + kBlock);
    // As much as has come, not a whole block: a script written as the run
    // goes (a pipe) gives its next line only once the run has answered the
    // one before.
    std::streamsize got = 0;
    if (in_->peek() == std::char_traits<char>::eof()) {
      in_->setstate(std::ios::failbit);
    } else {
      got = in_->readsome(block_.data() + end_, static_cast<std::streamsize>(kBlock));
      if (got <= 0 && in_->get(block_[end_])) got = 1;
    }
    end_ += static_cast<size_t>(std::max<std::streamsize>(got, 0));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  ++next_;
  return true;
}

ScriptReader::Result ScriptReader::Fail(ScriptError* error, int line, std::string message) {
  stopped_ = true;
  error->line = line;
  error->message = std::move(message);
  return Result::Error;
}

ScriptReader::Result ScriptReader::Next(ScriptCommand* command, ScriptError* error) {
  if (stopped_) return Result::End;
  std::string& line = line_;
  while (NextLine(&line)) {
    const int number = static_cast<int>(next_);
    ScriptLine words;
    std::span<const ScriptVerbEntry> entries = ScriptVerbs();
    // Received lines make up most of a long script: one that starts "rx"
    // and a blank is split here as SplitVerb would split it, and goes
    // straight to its entry.
    if (line.size() >= 3 && line[0] == 'r' && line[1] == 'x' && IsScriptBlank(line[2])) {
      const std::string_view text(line);
      size_t j = 3;
      while (j < text.size() && IsScriptBlank(text[j])) ++j;
      words.word = text.substr(0, 2);
      words.verbatim = text.substr(3);
      words.rest = text.substr(j);
      entries = entries.subspan(static_cast<size_t>(ScriptVerb::Rx), 1);
    } else {
      SplitVerb(line, &words.word, &words.rest, &words.verbatim);
    }
    if (words.word.empty() || words.word.front() == '#') continue;
    words.args = TrimScriptBlanks(words.rest);

    // The first entry of the word that reads the line; when none does, what
    // the last of them found wrong.
    bool known = false;
    std::string why;
    for (const ScriptVerbEntry& entry : entries) {
      if (entry.word != words.word) continue;
      known = true;
      Renew(command, entry.verb, number);
      if (entry.read(words, *this, command, &why)) return Result::Command;
    }
    if (!known) return Fail(error, number, "unknown command '" + std::string(words.word) + "'");
    return Fail(error, number, why);
  }
  return Result::End;
}

}  // namespace zolt
