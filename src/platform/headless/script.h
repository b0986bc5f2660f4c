// The scenario script: one command per line, read only as far as the run
// needs it, so that a script can be followed while the program runs.
//
//   # comment                 (blank lines and lines starting with # are skipped)
//   VERB ARGUMENTS            a command: the verbs, each with the form of its
//                             line, when it may come and what it does, are
//                             the table of script_verbs.cpp
//
// Words are taken as written (lower case), key names as KeyTextByName knows
// them. A malformed line is reported with its line number and never half
// carried out.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolt {

enum class ScriptVerb {
  Clock,
  Display,
  Tnc,
  Satnav,
  Seed,
  File,
  Start,
  Key,
  Rx,
  RxRaw,
  Nav,
  GpsAttach,
  Gps,
  GpsRaw,
  GpsGone,
  GpsBack,
  Connect,
  Restart,
  Wait,
  Until,
  Snap,
  State,
};

enum class DisplayKind { Ega, Cga, Mono };
enum class TncKind { Sim, Raw, Kiss, KissDevice };

inline constexpr int64_t kCentisPerDay = 24LL * 3600 * 100;

struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::Start;
  int line = 0;  // line number of the command word (1-based)
  // display and tnc: the word as written; file, snap, state: the file name;
  // rx, nav and gps: the line; rxraw and gpsraw: the bytes, unescaped;
  // connect: the call.
  std::string text;
  // file: its lines; key: one key text per key, in order.
  std::vector<std::string> items;
  // clock: the date as days since 1970-01-01 (with `centis` the time of day);
  // seed: the seed.
  int64_t number = 0;
  // clock and until: the time of day, wait: the duration, in hundredths.
  int64_t centis = 0;
  DisplayKind display = DisplayKind::Ega;
  TncKind tnc = TncKind::Sim;
  std::string pace = "fast";  // tnc sim: how fast the simulated TNC works
};

struct ScriptError {
  int line = 0;
  std::string message;  // "unknown command 'kee'"
};

class ScriptReader {
 public:
  enum class Result { Command, End, Error };

  explicit ScriptReader(std::string_view text);
  // Reads the script from `in` line by line as the run needs it, so that a
  // script of any length takes no more memory than its longest command.
  explicit ScriptReader(std::unique_ptr<std::istream> in);

  // The next command; End when the script has no more; Error (with the line
  // number and what is wrong) for a malformed line. After an Error the
  // reader reads no further: every later call gives End.
  Result Next(ScriptCommand* command, ScriptError* error);
  // The script's next line as it stands, for a command whose lines follow
  // its own (file); false at the end of the script.
  bool NextBodyLine(std::string* line) { return NextLine(line); }

 private:
  bool NextLine(std::string* line);
  Result Fail(ScriptError* error, int line, std::string message);

  std::unique_ptr<std::istream> in_;
  std::string line_;  // the line being read, its room kept from line to line
  static constexpr size_t kBlock = 16384;
  // What has been taken of the script: bytes at_ to end_ are not yet read
  // as lines; the rest is room, kept from block to block.
  std::string block_;
  size_t at_ = 0;
  size_t end_ = 0;
  size_t next_ = 0;    // lines read so far
  bool stopped_ = false;
};

// The escapes of rxraw texts and quoted key texts: \r \n \\ \" and \xHH.
// False, with the reason, for an unknown escape or a bad \x.
bool UnescapeScriptText(std::string_view text, std::string* out, std::string* error);

// Days since 1970-01-01 of a calendar date, and back; false for a date that
// does not exist.
bool DaysFromDate(int year, int month, int day, int64_t* days);
void DateFromDays(int64_t days, int* year, int* month, int* day);

}  // namespace zolt
