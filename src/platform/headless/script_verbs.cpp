#include "platform/headless/script_verbs.h"

#include <iterator>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/links/kiss_link.h"
#include "platform/png.h"
#include "text/number.h"
#include "tnc2/ax25.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace zolt {

std::string_view TrimScriptBlanks(std::string_view s) {
  while (!s.empty() && IsScriptBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsScriptBlank(s.back())) s.remove_suffix(1);
  return s;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
// D-14: a script cannot write outside its run's folder.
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
    while (i < rest.size() && IsScriptBlank(rest[i])) ++i;
    if (i >= rest.size()) break;
    if (rest[i] == '"') {
      size_t j = i + 1;
      while (j < rest.size() && rest[j] != '"') j += rest[j] == '\\' ? 2 : 1;
      if (j >= rest.size()) {
        *error = "unterminated text in key";
        return false;
      }
      if (j + 1 < rest.size() && !IsScriptBlank(rest[j + 1])) {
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
    while (j < rest.size() && !IsScriptBlank(rest[j])) ++j;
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
  rest = TrimScriptBlanks(rest);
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

// How the lines are read.

// The word alone.
bool ReadNothing(const ScriptLine& line, ScriptReader&, ScriptCommand*, std::string* error) {
  if (line.args.empty()) return true;
  *error = "'" + std::string(line.word) + "' takes nothing after it";
  return false;
}

// D-15: the rx and nav lines keep their leading blanks.
// The rest of the line as it stands, leading blanks kept (rx, nav, gps).
bool ReadVerbatim(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string*) {
  c->text.assign(line.verbatim);
  return true;
}

bool ReadClock(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  const size_t gap = line.args.find_first_of(" \t");
  const std::string_view date = line.args.substr(0, gap);
  const std::string_view time =
      gap == std::string_view::npos ? std::string_view() : TrimScriptBlanks(line.args.substr(gap));
  if (ParseDate(date, &c->number) && ParseTimeOfDay(time, &c->centis)) return true;
  *error = "clock needs a date and a time: YYYY-MM-DD HH:MM:SS";
  return false;
}

bool ReadDisplay(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  const std::string_view args = line.args;
  if (args == "ega") {
    c->display = DisplayKind::Ega;
  } else if (args == "cga") {
    c->display = DisplayKind::Cga;
  } else if (args == "mono") {
    c->display = DisplayKind::Mono;
  } else {
    *error = "display must be ega, cga or mono";
    return false;
  }
  c->text = std::string(args);
  return true;
}

bool ReadTnc(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  const std::string_view args = line.args;
  c->text = std::string(args);
  if (args == "sim") {
    c->tnc = TncKind::Sim;
  } else if (args.substr(0, 4) == "sim ") {
    const std::string_view pace = TrimScriptBlanks(args.substr(4));
    tnc2::Pace unused;
    if (pace.substr(0, 5) != "pace=" || !tnc2::ParsePace(pace.substr(5), &unused)) {
      *error = std::string("tnc sim takes pace=NAME, NAME ") + tnc2::kPaceNames;
      return false;
    }
    c->tnc = TncKind::Sim;
    c->pace = std::string(pace.substr(5));
  } else if (args == "raw") {
    c->tnc = TncKind::Raw;
  } else if (args == "kiss") {
    c->tnc = TncKind::Kiss;
  } else if (IsKissDevice(args)) {
    KissDevice device;
    std::string why;
    if (!ParseKissDevice(args, &device, &why)) {
      *error = "tnc " + c->text + ": " + why;
      return false;
    }
    c->tnc = TncKind::KissDevice;
  } else {
    *error = "tnc must be sim, raw, kiss, kiss-tcp:HOST:PORT or kiss:DEVICE[@BAUD]";
    return false;
  }
  return true;
}

bool ReadSeed(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  if (ParseSeed(line.args, &c->number)) return true;
  *error = "seed needs a whole number from 0 to 4294967295";
  return false;
}

// The name, then the lines up to a line "end".
bool ReadFileBlock(const ScriptLine& line, ScriptReader& reader, ScriptCommand* c, std::string* error) {
  if (!PlainFileName(line.args, true)) {
    *error = "file needs a plain file name";
    return false;
  }
  c->text = std::string(line.args);
  std::string body;
  while (reader.NextBodyLine(&body)) {
    if (TrimScriptBlanks(body) == "end") return true;
    c->items.push_back(body);
  }
  *error = "file " + c->text + " has no line \"end\"";
  return false;
}

bool ReadKeys(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  return ParseKeys(line.rest, &c->items, error);
}

bool ReadQuoted(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  return ParseQuoted(line.rest, &c->text, error);
}

bool ReadCall(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  if (line.args.empty() || line.args.find_first_of(" \t") != std::string_view::npos) {
    *error = "connect needs one call";
    return false;
  }
  c->text = std::string(line.args);
  return true;
}

bool ReadSeconds(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  if (ParseSeconds(line.args, &c->centis)) return true;
  *error = "wait needs a number of seconds";
  return false;
}

bool ReadTimeOfDay(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  if (ParseTimeOfDay(line.args, &c->centis)) return true;
  *error = "until needs a time of day: HH:MM:SS";
  return false;
}

// A file of the run written by the command (snap, state).
bool ReadRunFileName(const ScriptLine& line, ScriptReader&, ScriptCommand* c, std::string* error) {
  if (!PlainFileName(line.args, false)) {
    *error = std::string(line.word) + " needs a plain file name";
    return false;
  }
  c->text = std::string(line.args);
  return true;
}

}  // namespace

template <typename Content>
bool HeadlessPlatform::SaveRunFile(const ScriptCommand& command, const std::string& name, Content content) {
  if (const int refused = files_.CheckWrite(name))
    return Fail(command, "cannot write " + name + " (error " + NumBare(refused) + ")");
  Saver().Save(name, std::move(content));
  return true;
}

// What the commands do, with the platform's own parts in reach.
struct ScriptVerbRun {
  using P = HeadlessPlatform;
  using C = ScriptCommand;

  static bool Clock(P& p, const C& c) {
    p.start_day_ = c.number;
    p.now_ = p.origin_ = c.centis;
    return true;
  }

  static bool Display(P& p, const C& c) {
    p.display_ = c.display;
    return true;
  }

  static bool Tnc(P& p, const C& c) {
    p.tnc_ = c.tnc;
    p.tnc_device_ = c.text;
    tnc2::ParsePace(c.pace, &p.tnc_pace_);
    return true;
  }

  static bool Satnav(P& p, const C&) {
    p.satnav_ = true;
    return true;
  }

  static bool Seed(P& p, const C& c) {
    p.random_.seed(static_cast<std::mt19937::result_type>(c.number));
    return true;
  }

  // The runner starts the program at the first start; this is a second.
  static bool Start(P& p, const C& c) { return p.Fail(c, "the program has already started"); }

  static bool File(P& p, const C& c) {
    if (const int err = p.files().WriteLines(c.text, c.items))
      return p.Fail(c, "cannot write " + c.text + " (error " + NumBare(err) + ")");
    return true;
  }

  static bool Key(P& p, const C& c) {
    p.keys_.insert(p.keys_.end(), c.items.begin(), c.items.end());
    return true;
  }

  static bool Rx(P& p, const C& c) {
    if (p.tnc_ == TncKind::Kiss) {
      ax25::Frame frame;
      std::string why;
      if (!ax25::ParseMonitorLine(c.text, &frame, &why))
        return p.Fail(c, "rx with tnc kiss needs a monitor line SRC>DEST[,DIGI...]:TEXT (" + why + ")");
      p.Deliver(1, P::PortInput{kiss::DataFrame(ax25::Encode(frame)), ""});
      return true;
    }
    if (p.tnc_ == TncKind::KissDevice) return p.Fail(c, "rx has no way onto a real KISS device (tnc kiss has)");
    p.DeliverBytes(1, c.text, "\r\n");
    return true;
  }

  static bool RxRaw(P& p, const C& c) {
    if (p.tnc_ == TncKind::KissDevice) return p.Fail(c, "rxraw has no way onto a real KISS device (tnc kiss has)");
    p.Deliver(1, P::PortInput{c.text, ""});
    return true;
  }

  static bool Nav(P& p, const C& c) {
    // Without a receiver the line could never be read, and the script would
    // quietly test nothing.
    if (!p.satnav_) return p.Fail(c, "nav needs satnav before start");
    p.DeliverBytes(2, c.text, "\r\n");
    return true;
  }

  static bool GpsAttach(P& p, const C&) {
    p.gps_scripted_ = true;
    p.devices_.gps = "script";
    return true;
  }

  // gps, gpsraw, gpsgone and gpsback.
  static bool GiveGps(P& p, const C& c) {
    if (!p.gps_scripted_) return p.Fail(c, "gps lines need a line 'gps' before start");
    p.GiveGps(c.verb, c.verb == ScriptVerb::Gps ? c.text + "\r\n" : c.text);
    return true;
  }

  static bool Connect(P& p, const C& c) {
    if (p.tnc_ == TncKind::KissDevice) return p.Fail(c, "connect has no way onto a real KISS device (tnc kiss has)");
    if (p.tnc_ == TncKind::Kiss) {
      ax25::Address call;
      if (!ax25::ParseAddress(c.text, &call)) return p.Fail(c, "connect with tnc kiss needs a callsign");
    }
    p.Deliver(1, P::PortInput{"", c.text});
    return true;
  }

  static bool Restart(P& p, const C& c) {
    // A power failure of the TNC happens to a TNC that is there.
    if (!p.started_ || !p.ports_[1]) return p.Fail(c, "restart needs the program's TNC port open");
    auto* inject = dynamic_cast<InjectLink*>(p.ports_[1].get());
    if (tnc2::Tnc* tnc = inject ? inject->Simulator() : nullptr) {
      tnc->Restart();
    } else if (inject) {
      // A silent device prints a TNC's sign-on as it stands.
      tnc2::Tnc fresh;
      fresh.Restart();
      inject->Inject(fresh.TakeOutput());
    }
    return true;
  }

  // Before start the clock the program starts at moves; after, the program
  // runs until then.
  static bool MoveClockTo(P& p, int64_t target) {
    if (p.started_) {
      p.target_ = target;
    } else {
      p.now_ = target;
    }
    return true;
  }

  static bool Wait(P& p, const C& c) { return MoveClockTo(p, p.now_ + c.centis); }

  static bool Until(P& p, const C& c) {
    int64_t target = p.now_ - p.now_ % kCentisPerDay + c.centis;
    if (target < p.now_) target += kCentisPerDay;
    return MoveClockTo(p, target);
  }

  static bool Snap(P& p, const C& c) {
    p.FlushLogs();
    if (!p.SaveRunFile(c, c.text + ".txt", p.screen_.SnapshotText())) return false;
    return p.SaveRunFile(c, c.text + ".png", PngBytesAhead(PictureOf(p.screen_)));
  }

  static bool State(P& p, const C& c) {
    p.FlushLogs();
    return p.SaveRunFile(c, c.text + ".state", p.state_dumper ? p.state_dumper() : std::string());
  }
};

namespace {

using enum ScriptWhen;
using V = ScriptVerb;
using R = ScriptVerbRun;

constexpr ScriptVerbEntry kScriptVerbs[] = {
    // clock YYYY-MM-DD HH:MM:SS: the start date and time of the simulated clock.
    {V::Clock, "clock", ReadClock, kBeforeStart, R::Clock},
    // display ega|cga|mono: which display modes are accepted.
    {V::Display, "display", ReadDisplay, kBeforeStart, R::Display},
    // tnc sim|raw|kiss|DEVICE: on port 1 the built-in simulator, a silent
    // device, the TNC-2 command layer on a KISS modem made up by the script
    // (rx lines become frames heard), or the layer on a real KISS device
    // (kiss-tcp:HOST:PORT, kiss:DEVICE[@BAUD]); "tnc sim pace=tnc2" plays a
    // TNC-2 firmware at its own pace (tnc/tnc2.h).
    {V::Tnc, "tnc", ReadTnc, kBeforeStart, R::Tnc},
    // satnav: a navigation receiver on port 2.
    {V::Satnav, "satnav", ReadNothing, kBeforeStart, R::Satnav},
    // seed N: the random source.
    {V::Seed, "seed", ReadSeed, kBeforeStart, R::Seed},
    // file NAME ... end: the lines up to a line "end" become the file NAME.
    {V::File, "file", ReadFileBlock, kAnyTime, R::File},
    // start: run the program.
    {V::Start, "start", ReadNothing, kStart, R::Start},
    // key TOKEN ...: queue keys ("text", Enter, Esc, Ctrl-A, Alt-B, F1, Up ...).
    {V::Key, "key", ReadKeys, kAnyTime, R::Key},
    // rx LINE: the TNC prints LINE, a carriage return and a line feed.
    {V::Rx, "rx", ReadVerbatim, kAnyTime, R::Rx},
    // rxraw "TEXT": the TNC sends these bytes (\r \n \\ \" \xHH).
    {V::RxRaw, "rxraw", ReadQuoted, kAnyTime, R::RxRaw},
    // nav LINE: the navigation receiver prints LINE.
    {V::Nav, "nav", ReadVerbatim, kAnyTime, R::Nav},
    // gps (alone, before start): a GPS receiver that the script plays is the
    // own-position source, as zolt --gps.
    {V::GpsAttach, "gps", ReadNothing, kBeforeStart, R::GpsAttach},
    // gps LINE: the GPS receiver prints LINE, CR and LF.
    {V::Gps, "gps", ReadVerbatim, kAnyTime, R::GiveGps},
    // gpsraw "TEXT": the GPS receiver sends these bytes (escapes as rxraw).
    {V::GpsRaw, "gpsraw", ReadQuoted, kAnyTime, R::GiveGps},
    // gpsgone, gpsback: the GPS receiver is unplugged, plugged in again.
    {V::GpsGone, "gpsgone", ReadNothing, kAnyTime, R::GiveGps},
    {V::GpsBack, "gpsback", ReadNothing, kAnyTime, R::GiveGps},
    // connect CALL: the simulated TNC reports CALL connected.
    {V::Connect, "connect", ReadCall, kAnyTime, R::Connect},
    // restart: the TNC starts afresh, as after a power failure.
    {V::Restart, "restart", ReadNothing, kAnyTime, R::Restart},
    // wait SECONDS: let the program run that long.
    {V::Wait, "wait", ReadSeconds, kAnyTime, R::Wait},
    // until HH:MM:SS: let the program run until that time of day.
    {V::Until, "until", ReadTimeOfDay, kAnyTime, R::Until},
    // snap NAME: write NAME.txt and NAME.png.
    {V::Snap, "snap", ReadRunFileName, kAnyTime, R::Snap},
    // state NAME: write NAME.state.
    {V::State, "state", ReadRunFileName, kAnyTime, R::State},
};

constexpr bool InVerbOrder() {
  for (size_t i = 0; i < std::size(kScriptVerbs); ++i)
    if (static_cast<size_t>(kScriptVerbs[i].verb) != i) return false;
  return true;
}
static_assert(InVerbOrder(), "the verbs stand in the order of ScriptVerb");

}  // namespace

std::span<const ScriptVerbEntry> ScriptVerbs() { return kScriptVerbs; }

const ScriptVerbEntry& ScriptVerbOf(ScriptVerb verb) { return kScriptVerbs[static_cast<size_t>(verb)]; }

}  // namespace zolt
