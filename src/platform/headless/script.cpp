#include "platform/headless/script.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

#include "platform/keys.h"
#include "platform/links/kiss_link.h"
#include "text/text.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t j = i;
  while (j < line.size() && !IsBlank(line[j])) ++j;
  *verb = line.substr(i, j - i);
  *verbatim = j < line.size() ? line.substr(j + 1) : std::string_view();
  while (j < line.size() && IsBlank(line[j])) ++j;
  *rest = line.substr(j);
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A run of exactly `count` digits at `pos`, as a number.
bool Digits(std::string_view s, size_t pos, size_t count, int* value) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
  }
  *value = v;
  return true;
}

// HH:MM:SS as hundredths since midnight.
bool ParseTimeOfDay(std::string_view s, int64_t* centis) {
  int h = 0, m = 0, sec = 0;
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  if (!Digits(s, 0, 2, &h) || !Digits(s, 3, 2, &m) || !Digits(s, 6, 2, &sec)) return false;
  if (h > 23 || m > 59 || sec > 59) return false;
  *centis = ((h * 60LL + m) * 60 + sec) * 100;
  return true;
}

bool ParseDate(std::string_view s, int64_t* days) {
  int y = 0, m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  if (!Digits(s, 0, 4, &y) || !Digits(s, 5, 2, &m) || !Digits(s, 8, 2, &d)) return false;
  return y >= 1900 && DaysFromDate(y, m, d, days);
}

// Seconds as digits with an optional fraction, in hundredths (the third
// decimal rounds). At most about 30 years, so that the clock cannot overflow.
bool ParseSeconds(std::string_view s, int64_t* centis) {
  size_t i = 0;
  int64_t whole = 0;
  size_t int_digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    if (++int_digits > 9) return false;
    whole = whole * 10 + (s[i] - '0');
    ++i;
  }
  int64_t frac = 0;
  size_t frac_digits = 0;
  bool round_up = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      if (frac_digits < 2) frac = frac * 10 + (s[i] - '0');
      if (frac_digits == 2) round_up = s[i] >= '5';
      ++frac_digits;
      ++i;
    }
  }
  if (i != s.size() || int_digits + frac_digits == 0) return false;
  for (size_t k = frac_digits; k < 2; ++k) frac *= 10;
  *centis = whole * 100 + frac + (round_up ? 1 : 0);
  return true;
}

bool ParseSeed(std::string_view s, int64_t* seed) {
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  if (v > 4294967295LL) return false;
  *seed = v;
  return true;
}

// A name of a file in the run's folder: one word, no folder part. A leading
// backslash (the configuration file) is allowed where `allow_config` says so.
bool PlainFileName(std::string_view name, bool allow_config) {
  if (allow_config && !name.empty() && name.front() == '\\') name.remove_prefix(1);
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 33 || u == 127 || c == '/' || c == '\\') return false;
  }
  return true;
}

// The key tokens of a key command: quoted texts type their characters, names
// are one key each.
bool ParseKeys(std::string_view rest, std::vector<std::string>* keys, std::string* error) {
  size_t i = 0;
  while (true) {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
    if (i >= rest.size()) break;
    if (rest[i] == '"') {
      size_t j = i + 1;
      while (j < rest.size() && rest[j] != '"') j += rest[j] == '\\' ? 2 : 1;
      if (j >= rest.size()) {
        *error = "unterminated text in key";
        return false;
      }
      if (j + 1 < rest.size() && !IsBlank(rest[j + 1])) {
        *error = "blank expected after the closing quote in key";
        return false;
      }
      std::string text;
      if (!UnescapeScriptText(rest.substr(i + 1, j - i - 1), &text, error)) return false;
      for (char c : text) keys->push_back(std::string(1, c));
      i = j + 1;
      continue;
    }
    size_t j = i;
    while (j < rest.size() && !IsBlank(rest[j])) ++j;
    const std::string_view name = rest.substr(i, j - i);
    std::string key = KeyTextByName(name);
    if (key.empty()) {
      *error = "unknown key '" + std::string(name) + "'";
      return false;
    }
    keys->push_back(std::move(key));
    i = j;
  }
  if (keys->empty()) {
    *error = "key needs at least one key";
    return false;
  }
  return true;
}

// A double-quoted rxraw text and nothing after it.
bool ParseQuoted(std::string_view rest, std::string* out, std::string* error) {
  rest = TrimBlanks(rest);
  if (rest.size() < 2 || rest.front() != '"') {
    *error = "rxraw needs a double-quoted text";
    return false;
  }
  size_t j = 1;
  while (j < rest.size() && rest[j] != '"') j += rest[j] == '\\' ? 2 : 1;
  if (j >= rest.size()) {
    *error = "unterminated text in rxraw";
    return false;
  }
  if (j + 1 != rest.size()) {
    *error = "nothing may follow the text of rxraw";
    return false;
  }
  return UnescapeScriptText(rest.substr(1, j - 1), out, error);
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
    const size_t left = block_.size() - at_;
    if (const void* end = std::memchr(start, '\n', left)) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(end) - start);
      line->assign(start, n);
      at_ += n + 1;
      break;
    }
    if (!in_ || !*in_) {
      if (left == 0) return false;
      line->assign(start, left);
      at_ = block_.size();
      break;
    }
    block_.erase(0, at_);
    at_ = 0;
    const size_t kept = block_.size();
    block_.resize(kept + kBlock);
    // As much as has come, not a whole block: a script written as the run
    // goes (a pipe) gives its next line only once the run has answered the
    // one before.
    std::streamsize got = 0;
    if (in_->peek() == std::char_traits<char>::eof()) {
      in_->setstate(std::ios::failbit);
    } else {
      got = in_->readsome(block_.data() + kept, static_cast<std::streamsize>(kBlock));
      if (got <= 0 && in_->get(block_[kept])) got = 1;
    }
    block_.resize(kept + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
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
    std::string_view verb, rest, verbatim;
    // Received lines make up most of a long script: one that starts "rx"
    // and a blank is split here as SplitVerb would split it.
    if (line.size() >= 3 && line[0] == 'r' && line[1] == 'x' && IsBlank(line[2])) {
      verb = std::string_view(line).substr(0, 2);
      verbatim = std::string_view(line).substr(3);
    } else {
      SplitVerb(line, &verb, &rest, &verbatim);
    }
    if (verb.empty() || verb.front() == '#') continue;

    // Received lines make up most of a long script: their word comes first.
    if (verb == "rx" || verb == "nav") {
      // Made in the command given, in the room its text already has.
      command->verb = verb == "rx" ? ScriptVerb::Rx : ScriptVerb::Nav;
      command->line = number;
      command->text.assign(verbatim);
      command->items.clear();
      command->number = 0;
      command->centis = 0;
      command->display = DisplayKind::Ega;
      command->tnc = TncKind::Sim;
      return Result::Command;
    }

    ScriptCommand c;
    c.line = number;
    const std::string_view args = TrimBlanks(rest);
    const std::string word(verb);
    auto no_args = [&](ScriptVerb v) -> Result {
      if (!args.empty()) return Fail(error, number, "'" + word + "' takes nothing after it");
      c.verb = v;
      *command = std::move(c);
      return Result::Command;
    };
    auto done = [&](ScriptVerb v) {
      c.verb = v;
      *command = std::move(c);
      return Result::Command;
    };

    if (word == "start") return no_args(ScriptVerb::Start);
    if (word == "satnav") return no_args(ScriptVerb::Satnav);
    if (word == "clock") {
      const size_t gap = args.find_first_of(" \t");
      const std::string_view date = args.substr(0, gap);
      const std::string_view time = gap == std::string_view::npos ? std::string_view() : TrimBlanks(args.substr(gap));
      if (!ParseDate(date, &c.number) || !ParseTimeOfDay(time, &c.centis))
        return Fail(error, number, "clock needs a date and a time: YYYY-MM-DD HH:MM:SS");
      return done(ScriptVerb::Clock);
    }
    if (word == "display") {
      if (args == "ega") {
        c.display = DisplayKind::Ega;
      } else if (args == "cga") {
        c.display = DisplayKind::Cga;
      } else if (args == "mono") {
        c.display = DisplayKind::Mono;
      } else {
        return Fail(error, number, "display must be ega, cga or mono");
      }
      c.text = std::string(args);
      return done(ScriptVerb::Display);
    }
    if (word == "tnc") {
      c.text = std::string(args);
      if (args == "sim") {
        c.tnc = TncKind::Sim;
      } else if (args.substr(0, 4) == "sim ") {
        const std::string_view pace = TrimBlanks(args.substr(4));
        tnc2::Pace unused;
        if (pace.substr(0, 5) != "pace=" || !tnc2::ParsePace(pace.substr(5), &unused))
          return Fail(error, number, std::string("tnc sim takes pace=NAME, NAME ") + tnc2::kPaceNames);
        c.tnc = TncKind::Sim;
        c.pace = std::string(pace.substr(5));
      } else if (args == "raw") {
        c.tnc = TncKind::Raw;
      } else if (args == "kiss") {
        c.tnc = TncKind::Kiss;
      } else if (IsKissDevice(args)) {
        KissDevice device;
        std::string why;
        if (!ParseKissDevice(args, &device, &why)) return Fail(error, number, "tnc " + c.text + ": " + why);
        c.tnc = TncKind::KissDevice;
      } else {
        return Fail(error, number, "tnc must be sim, raw, kiss, kiss-tcp:HOST:PORT or kiss:DEVICE[@BAUD]");
      }
      return done(ScriptVerb::Tnc);
    }
    if (word == "seed") {
      if (!ParseSeed(args, &c.number)) return Fail(error, number, "seed needs a whole number from 0 to 4294967295");
      return done(ScriptVerb::Seed);
    }
    if (word == "file") {
      if (!PlainFileName(args, true)) return Fail(error, number, "file needs a plain file name");
      c.text = std::string(args);
      std::string body;
      bool ended = false;
      while (NextLine(&body)) {
        if (TrimBlanks(body) == "end") {
          ended = true;
          break;
        }
        c.items.push_back(body);
      }
      if (!ended) return Fail(error, number, "file " + c.text + " has no line \"end\"");
      return done(ScriptVerb::File);
    }
    if (word == "key") {
      std::string why;
      if (!ParseKeys(rest, &c.items, &why)) return Fail(error, number, why);
      return done(ScriptVerb::Key);
    }
    if (word == "gps") {
      // Alone, the receiver is attached; with a sentence, it prints it.
      if (args.empty()) return done(ScriptVerb::GpsAttach);
      c.text = std::string(verbatim);
      return done(ScriptVerb::Gps);
    }
    if (word == "gpsraw") {
      std::string why;
      if (!ParseQuoted(rest, &c.text, &why)) return Fail(error, number, why);
      return done(ScriptVerb::GpsRaw);
    }
    if (word == "gpsgone") return no_args(ScriptVerb::GpsGone);
    if (word == "gpsback") return no_args(ScriptVerb::GpsBack);
    if (word == "rxraw") {
      std::string why;
      if (!ParseQuoted(rest, &c.text, &why)) return Fail(error, number, why);
      return done(ScriptVerb::RxRaw);
    }
    if (word == "connect") {
      if (args.empty() || args.find_first_of(" \t") != std::string_view::npos)
        return Fail(error, number, "connect needs one call");
      c.text = std::string(args);
      return done(ScriptVerb::Connect);
    }
    if (word == "restart") return no_args(ScriptVerb::Restart);
    if (word == "wait") {
      if (!ParseSeconds(args, &c.centis)) return Fail(error, number, "wait needs a number of seconds");
      return done(ScriptVerb::Wait);
    }
    if (word == "until") {
      if (!ParseTimeOfDay(args, &c.centis)) return Fail(error, number, "until needs a time of day: HH:MM:SS");
      return done(ScriptVerb::Until);
    }
    if (word == "snap" || word == "state") {
      if (!PlainFileName(args, false)) return Fail(error, number, word + " needs a plain file name");
      c.text = std::string(args);
      return done(word == "snap" ? ScriptVerb::Snap : ScriptVerb::State);
    }
    return Fail(error, number, "unknown command '" + word + "'");
  }
  return Result::End;
}

}  // namespace zolt
