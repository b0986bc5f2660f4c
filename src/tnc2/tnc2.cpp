#include "tnc2/tnc2.h"

#include <algorithm>

#include "text/number.h"
#include "text/text.h"
#include "tnc2/monitor.h"

namespace zolt::tnc2 {
namespace {

// The frames and commands kept for inspection: the newest few thousand, so
// that a simulator left running for days does not grow without end.
constexpr size_t kKeptRecords = 4096;

template <typename T>
void KeepRecent(std::vector<T>* records) {
  if (records->size() > 2 * kKeptRecords) records->erase(records->begin(), records->end() - kKeptRecords);
}

// TNC-2 sends a frame by itself when a typed line reaches PACLEN (96 on a
// fresh TNC; 0 stands for 256).
constexpr size_t kPaclenZero = 256;
constexpr size_t kCommandLineMax = 256;
constexpr size_t kBtextMax = 120;
constexpr size_t kMaxDigipeaters = 8;

enum class Kind { kBool, kNumber, kCall, kUnproto, kBeacon, kText, kDisconnect, kConverse };

struct Command {
  const char* name;    // as the TNC prints it
  const char* abbrev;  // the shortest form it takes
  Kind kind;
  int low = 0;
  int high = 0;
  const char* initial = "";
};

// A fresh TNC-2 after a RESET.
constexpr Command kCommands[] = {
    {"ECHO", "E", Kind::kBool, 0, 0, "ON"},
    {"MRPT", "MRPT", Kind::kBool, 0, 0, "ON"},
    {"FLOW", "FL", Kind::kBool, 0, 0, "ON"},
    {"MCOM", "MCOM", Kind::kBool, 0, 0, "OFF"},
    {"MSTAMP", "MST", Kind::kBool, 0, 0, "OFF"},
    {"SCREENLN", "SCR", Kind::kNumber, 0, 255, "80"},
    {"PACLEN", "PAC", Kind::kNumber, 0, 255, "96"},
    {"HEADERLN", "HE", Kind::kBool, 0, 0, "ON"},
    {"UNPROTO", "UN", Kind::kUnproto},
    {"DIGIPEAT", "DIG", Kind::kBool, 0, 0, "ON"},
    {"LFADD", "LF", Kind::kBool, 0, 0, "OFF"},
    {"AUTOLF", "AU", Kind::kBool, 0, 0, "ON"},
    {"BEACON", "B", Kind::kBeacon, 0, 250, "EVERY 0"},
    {"MAXFRAME", "MAX", Kind::kNumber, 1, 7, "4"},
    {"AX25L2V2", "AX", Kind::kBool, 0, 0, "ON"},
    {"TXDELAY", "TX", Kind::kNumber, 0, 255, "30"},
    {"MYALIAS", "MYA", Kind::kCall, 0, 0, ""},
    {"MYCALL", "MY", Kind::kCall, 0, 0, "NOCALL"},
    {"BTEXT", "BT", Kind::kText, 0, 0, ""},
    {"BKONDEL", "BK", Kind::kBool, 0, 0, "ON"},
    {"MONITOR", "M", Kind::kBool, 0, 0, "ON"},
    {"DISCONNE", "D", Kind::kDisconnect},
    {"CONVERSE", "CONV", Kind::kConverse},
    {"K", "K", Kind::kConverse},
};

// The word typed must be at least the abbreviation and no more than the name.
// Anything else ("SCRN" for SCREENLN) is answered "?EH", as the firmware does.
bool Takes(const Command& command, const std::string& word) {
  return StartsWith(command.name, word) && StartsWith(word, command.abbrev);
}

const Command* FindCommand(const std::string& word) {
  for (const Command& command : kCommands)
    if (Takes(command, word)) return &command;
  return nullptr;
}

bool ParseBool(const std::string& value, std::string* out) {
  const std::string v = Upper(value);
  if (v == "ON" || v == "YES" || v == "Y") {
    *out = "ON";
  } else if (v == "OFF" || v == "NO" || v == "N") {
    *out = "OFF";
  } else {
    return false;
  }
  return true;
}

bool ParseNumber(const std::string& value, int low, int high, std::string* out) {
  if (!AllDigits(value) || value.size() > 5) return false;
  const int n = Round(Val(value));
  if (n < low || n > high) return false;
  *out = NumBare(n);
  return true;
}

// A call setting or a call of the UNPROTO path takes what a frame's address
// can carry: "CALL" or "CALL-n", n from 0 to 15, in any case.
bool AddressCall(const std::string& call) {
  ax25::Address unused;
  return ax25::ParseAddress(call, &unused);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// "DEST", "DEST VIA DIGI1,DIGI2" or "DEST V DIGI1 DIGI2".
bool ParseUnproto(const std::string& value, std::string* destination, std::vector<std::string>* path) {
  const std::vector<std::string> words = Words(Upper(value));
  if (words.empty() || !AddressCall(words[0])) return false;
  std::vector<std::string> digis;
  if (words.size() > 1) {
    if (words[1] != "VIA" && words[1] != "V") return false;
    digis.assign(words.begin() + 2, words.end());
  }
  if (digis.size() > kMaxDigipeaters) return false;
  for (const std::string& digi : digis)
    if (!AddressCall(digi)) return false;
  *destination = words[0];
  *path = digis;
  return true;
}

// "E n", "EVERY n", "A n" or "AFTER n".
bool ParseBeacon(const std::string& value, int high, std::string* out) {
  const std::vector<std::string> words = Words(Upper(value));
  if (words.size() != 2) return false;
  std::string how;
  if (StartsWith("EVERY", words[0])) {
    how = "EVERY";
  } else if (StartsWith("AFTER", words[0])) {
    how = "AFTER";
  } else {
    return false;
  }
  std::string n;
  if (!ParseNumber(words[1], 0, high, &n)) return false;
  *out = how + " " + n;
  return true;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

}  // namespace

void Channel::Join(Tnc* tnc) {
  if (std::find(members_.begin(), members_.end(), tnc) == members_.end()) members_.push_back(tnc);
}

void Channel::Leave(Tnc* tnc) { members_.erase(std::remove(members_.begin(), members_.end(), tnc), members_.end()); }

void Channel::Transmit(const Tnc* from, const std::string& source, const std::string& destination,
                       const std::vector<std::string>& path, const std::string& text) {
  for (Tnc* member : members_)
    if (member != from) member->Hear(source, destination, path, text);
}

void Channel::PrintMonitorLine(const std::string& line) {
  for (Tnc* member : members_) member->PrintMonitorLine(line);
}

void Channel::ReportConnect(const std::string& call) {
  for (Tnc* member : members_) member->ReportConnect(call);
}

void Channel::ReportDisconnect() {
  for (Tnc* member : members_) member->ReportDisconnect();
}

void Channel::Restart() {
  for (Tnc* member : members_) member->Restart();
}

const char kPaceNames[] = "fast or tnc2";

bool ParsePace(std::string_view name, Pace* pace) {
  if (name == "fast") {
    *pace = Pace::Fast();
  } else if (name == "tnc2") {
    *pace = Pace::Tnc2();
  } else {
    return false;
  }
  return true;
}

namespace {

// Console output waiting for a slow line is kept up to this much; what a
// busy channel prints beyond it is lost, as in the TNC's own buffer.
constexpr size_t kConsoleMax = 64 * 1024;
constexpr double kTimeSlack = 1e-6;

// The sign-on of a cold start: the NUL bytes of the serial chip waking up,
// then the firmware's lines.
constexpr char kSignOnNuls[] = "\0\0\0\0\0\0\0\0";
constexpr const char* kSignOn[] = {"", "TNC-2 compatible firmware  release 1.1.7  (simulated)",
                                   "Checksum $5A3C"};

}  // namespace

Tnc::Tnc(Channel* channel) : channel_(channel) {
  for (const Command& command : kCommands) {
    if (command.kind != Kind::kDisconnect && command.kind != Kind::kConverse && command.kind != Kind::kUnproto)
      settings_[command.name] = command.initial;
  }
  if (channel_) channel_->Join(this);
}

void Tnc::SetPace(const Pace& pace) { pace_ = pace; }

// D-10: any simulated TNC can restart.
void Tnc::Restart() {
  for (const Command& command : kCommands) {
    if (command.kind != Kind::kDisconnect && command.kind != Kind::kConverse && command.kind != Kind::kUnproto)
      settings_[command.name] = command.initial;
  }
  unproto_destination_ = "CQ";
  unproto_path_.clear();
  connected_.clear();
  line_.clear();
  input_.clear();
  console_.clear();
  command_mode_ = true;
  beacon_changed_ = true;
  next_take_ = now_;
  Print(std::string_view(kSignOnNuls, sizeof kSignOnNuls - 1));
  for (const char* line : kSignOn) PrintLine(line);
  Prompt();
}

double Tnc::NextPrintTime() const {
  if (console_.empty()) return kNever;
  return line_free_ + 1 / pace_.chars_per_second;
}

double Tnc::NextTakeTime() const {
  // The firmware takes the next line once its answer to the last is printed
  // (and what is typed while it is idle, as it is typed).
  if (!command_mode_ || !console_.empty() || input_.empty()) return kNever;
  return std::max(next_take_, line_free_);
}

double Tnc::NextEventTime() const {
  const double own = std::min(next_beacon_, digipeater_.NextDue(KeyingSeconds()));
  if (!Paced()) return own;
  return std::min({own, NextPrintTime(), NextTakeTime()});
}

// D-10: the simulator can play a TNC-2 firmware at its own pace.
void Tnc::RunPace(double now) {
  for (;;) {
    const double print = NextPrintTime();
    const double take = NextTakeTime();
    // A clock read in hundredths reaches an event a hair before its time.
    if (std::min(print, take) > now + kTimeSlack) break;
    if (print <= take) {
      output_ += console_.front();
      console_.erase(0, 1);
      line_free_ = print;
      // The firmware's console stalls now and then, in the middle of a
      // word as often as not.
      random_ = random_ * 1103515245u + 12345u;
      const double draw = static_cast<double>(random_ >> 8) / 16777216.0;
      if (draw < pace_.stall_chance) {
        random_ = random_ * 1103515245u + 12345u;
        const double length = static_cast<double>(random_ >> 8) / 16777216.0;
        line_free_ += pace_.stall_min + length * (pace_.stall_max - pace_.stall_min);
      }
      continue;
    }
    now_ = take;
    const size_t end = input_.find('\r');
    if (end == std::string::npos) {
      // Typing, not yet a line: echoed as it comes.
      std::string typed;
      typed.swap(input_);
      Take(typed);
      continue;
    }
    next_take_ = take + pace_.command_seconds;
    const std::string line = input_.substr(0, end + 1);
    input_.erase(0, end + 1);
    Take(line);
    if (!command_mode_) {
      // Back in converse mode: what came after the "CONV" is converse text,
      // taken at once.
      std::string rest;
      rest.swap(input_);
      Take(rest);
    }
  }
  now_ = std::max(now_, now);
}

Tnc::~Tnc() {
  if (channel_) channel_->Leave(this);
}

std::string Tnc::TakeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

std::string Tnc::Setting(const std::string& name) const {
  if (name == "UNPROTO") {
    if (unproto_path_.empty()) return unproto_destination_;
    return unproto_destination_ + " VIA " + Join(unproto_path_, ",");
  }
  auto it = settings_.find(name);
  return it == settings_.end() ? std::string() : it->second;
}

bool Tnc::On(const std::string& name) const { return Setting(name) == "ON"; }

int Tnc::Number(const std::string& name) const { return Round(Val(Setting(name))); }

ax25::Address Tnc::OwnAddress(const std::string& name) const {
  ax25::Address address;
  if (!ax25::ParseAddress(Setting(name), &address)) return {};
  return address;
}

void Tnc::AttachRadio(Radio* radio) {
  radio_ = radio;
  if (radio_) radio_->KeyingDelay(Number("TXDELAY"));
}

size_t Tnc::Paclen() const {
  const int n = Round(Val(Setting("PACLEN")));
  return n <= 0 ? kPaclenZero : static_cast<size_t>(n);
}

void Tnc::Print(std::string_view text) {
  if (!Paced()) {
    output_.append(text);
    return;
  }
  // A line that has been idle carries the first character from now on.
  if (console_.empty()) line_free_ = std::max(line_free_, now_);
  if (console_.size() + text.size() <= kConsoleMax) console_.append(text);
}

void Tnc::PrintLine(std::string_view text) {
  Print(text);
  Print(On("AUTOLF") ? "\r\n" : "\r");
}

void Tnc::Prompt() { Print("cmd:"); }

void Tnc::FromHost(std::string_view bytes) {
  if (!Paced()) {
    Take(bytes);
    return;
  }
  for (char c : bytes) {
    if (c == 3) {
      CommandCharacter();
    } else if (command_mode_) {
      // Lines queue up while the firmware works through the ones before; a
      // line that finds it idle is taken from its arrival on.
      if (input_.empty()) next_take_ = std::max(next_take_, now_);
      if (input_.size() < kCommandLineMax * 64) input_ += c;
    } else {
      Take(std::string_view(&c, 1));
    }
  }
  RunPace(now_);
}

void Tnc::CommandCharacter() {
  if (command_mode_ && pace_.quiet_command_character) return;
  // An abandoned line is finished on the screen before the new prompt.
  if (On("ECHO") && !line_.empty()) Print("\r\n");
  line_.clear();
  command_mode_ = true;
  Prompt();
}

void Tnc::Take(std::string_view bytes) {
  for (char c : bytes) {
    switch (c) {
      case 3:
        CommandCharacter();
        break;
      case '\r':
        EndTypedLine();
        break;
      case '\n':
        break;
      case 8:
      case 127:
        Backspace();
        break;
      default:
        if (line_.size() >= kCommandLineMax) break;
        line_ += c;
        if (On("ECHO")) Print(std::string_view(&c, 1));
        if (!command_mode_ && line_.size() >= Paclen()) {
          std::string full;
          full.swap(line_);
          ConverseLine(full);
        }
    }
  }
}

void Tnc::EndTypedLine() {
  if (On("ECHO")) Print(On("AUTOLF") ? "\r\n" : "\r");
  std::string line;
  line.swap(line_);
  if (command_mode_) {
    CommandLine(line);
  } else {
    ConverseLine(line);
  }
}

void Tnc::Backspace() {
  if (line_.empty()) return;
  line_.pop_back();
  if (On("ECHO")) Print(On("BKONDEL") ? "\b \b" : "\\");
}

void Tnc::CommandLine(const std::string& typed) {
  const std::string line = Trim(typed);
  if (line.empty()) {
    Prompt();
    return;
  }
  commands_.push_back(typed);
  KeepRecent(&commands_);
  const int blank = Find(line, " ");
  const std::string word = Upper(blank ? Left(line, blank - 1) : line);
  const std::string value = blank ? Trim(From(line, blank + 1)) : std::string();
  auto answer = [this](const std::string& text) {
    Print(RTrim(text) + "\r\n");
    Prompt();
  };

  const Command* command = FindCommand(word);
  if (!command) return answer("?EH");
  switch (command->kind) {
    case Kind::kDisconnect:
      if (!connected_.empty()) {
        connected_.clear();
        Print("*** DISCONNECTED\r\n");
      }
      Prompt();
      return;
    case Kind::kConverse:
      command_mode_ = false;
      return;
    default:
      break;
  }

  const std::string name = command->name;
  const std::string old = Setting(name);
  if (value.empty()) return answer(Pad(name, 9) + old);
  std::string now;
  bool good = false;
  switch (command->kind) {
    case Kind::kBool:
      good = ParseBool(value, &now);
      break;
    case Kind::kNumber:
      good = ParseNumber(value, command->low, command->high, &now);
      break;
    case Kind::kCall:
      now = Upper(value);
      good = AddressCall(now);
      break;
    case Kind::kBeacon:
      good = ParseBeacon(value, command->high, &now);
      break;
    case Kind::kText:
      now = value;
      good = value.size() <= kBtextMax;
      break;
    case Kind::kUnproto:
      good = ParseUnproto(value, &unproto_destination_, &unproto_path_);
      break;
    default:
      break;
  }
  if (!good) return answer("?bad");
  if (command->kind != Kind::kUnproto) settings_[name] = now;
  if (command->kind == Kind::kBeacon) beacon_changed_ = true;
  if (name == "TXDELAY" && radio_) radio_->KeyingDelay(Number("TXDELAY"));
  answer(Pad(name, 9) + "was " + old);
}

void Tnc::ConverseLine(const std::string& line) {
  if (line.empty()) return;
  SentFrame frame;
  frame.source = Setting("MYCALL");
  frame.text = line;
  if (!connected_.empty()) {
    frame.destination = connected_;
  } else {
    frame.destination = unproto_destination_;
    frame.path = unproto_path_;
  }
  SendFrame(std::move(frame));
}

void Tnc::SendFrame(SentFrame frame) {
  sent_.push_back(frame);
  KeepRecent(&sent_);
  if (on_send) on_send(sent_.back());
  if (radio_) {
    // MYCALL and the UNPROTO calls were checked when they were set.
    ax25::Frame air;
    if (ax25::ConverseFrame(frame.source, frame.destination, Join(frame.path, ","), frame.text, &air, nullptr))
      radio_->Send(air);
    return;
  }
  // Frames on a connection go to the connected station alone.
  if (channel_ && connected_.empty()) channel_->Transmit(this, frame.source, frame.destination, frame.path, frame.text);
}

void Tnc::SendBeacon() {
  const std::string text = Setting("BTEXT");
  if (text.empty()) return;
  SentFrame frame;
  frame.source = Setting("MYCALL");
  frame.destination = unproto_destination_;
  frame.path = unproto_path_;
  frame.text = text;
  SendFrame(std::move(frame));
}

double Tnc::KeyingSeconds() const { return Number("TXDELAY") / 100.0; }

void Tnc::SendRepeats(double now) {
  if (!radio_) return;
  ax25::Frame repeat;
  while (digipeater_.TakeDue(now, KeyingSeconds(), &repeat)) radio_->Send(repeat);
}

void Tnc::Tick(double now) {
  SendRepeats(now);
  if (Paced()) RunPace(now);
  now_ = std::max(now_, now);
  const std::string beacon = Setting("BEACON");  // "EVERY n" or "AFTER n"
  const bool every = StartsWith(beacon, "EVERY");
  const int blank = Find(beacon, " ");
  const double period = 10.0 * (blank ? Round(Val(From(beacon, blank + 1))) : 0);
  // For AFTER, a quiet spell starts with the setting and with each frame
  // heard, and its one beacon is due when it has lasted the period.
  const bool heard = heard_ != heard_seen_;
  heard_seen_ = heard_;
  if (beacon_changed_ || (heard && !every)) {
    beacon_changed_ = false;
    // D-4: the TNC beacons by itself; D-3: the first BEACON EVERY n comes n x 10 s after the setting.
    next_beacon_ = period > 0 ? now + period : kNever;
  }
  if (now < next_beacon_) return;
  SendBeacon();
  if (every) {
    next_beacon_ += period;
    // A clock that jumped (a machine asleep) gives one beacon, not a burst.
    if (next_beacon_ <= now) next_beacon_ = now + period;
  } else {
    next_beacon_ = kNever;
  }
}

void Tnc::HearFrame(const ax25::Frame& frame, double now) {
  ++heard_;
  if (radio_) {
    ax25::Frame answer;
    if (ax25::AnswerConnect(frame, OwnAddress("MYCALL"), &answer)) {
      radio_->Send(answer);
    } else if (On("DIGIPEAT")) {
      digipeater_.Offer(frame, OwnAddress("MYCALL"), OwnAddress("MYALIAS"), now);
    }
    SendRepeats(now);
  }
  if (!On("MONITOR")) return;
  ax25::MonitorSettings settings;
  settings.mrpt = On("MRPT");
  settings.headerln = On("HEADERLN");
  settings.autolf = On("AUTOLF");
  Print(ax25::MonitorLine(frame, settings));
}

void Tnc::Hear(const std::string& source, const std::string& destination, const std::vector<std::string>& path,
               const std::string& text) {
  ++heard_;
  if (!On("MONITOR")) return;
  // A digipeater that repeated the frame carries a "*" here.
  std::vector<ax25::HeaderDigi> digis;
  for (std::string digi : path) {
    const bool repeated = EndsWith(digi, "*");
    while (EndsWith(digi, "*")) digi.pop_back();
    digis.push_back({digi, repeated});
  }
  const std::string header = ax25::MonitorHeader(source, destination, digis, On("MRPT"));
  if (On("HEADERLN")) {
    PrintLine(header + ":");
    PrintLine(text);
  } else {
    PrintLine(header + ":" + text);
  }
}

void Tnc::PrintMonitorLine(const std::string& line) {
  if (On("MONITOR")) PrintLine(line);
}

void Tnc::ReportConnect(const std::string& call) {
  connected_ = call;
  PrintLine("*** CONNECTED to " + call);
}

void Tnc::ReportDisconnect() {
  if (connected_.empty()) return;
  connected_.clear();
  PrintLine("*** DISCONNECTED");
}

}  // namespace zolt::tnc2
