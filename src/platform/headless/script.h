// The scenario script: one command per line, read only as far as the run
// needs it, so that a script can be followed while the program runs.
//
//   # comment                 (blank lines and lines starting with # are skipped)
//   clock YYYY-MM-DD HH:MM:SS start date and time of the simulated clock
//   display ega|cga|mono      which display modes are accepted
//   tnc sim|raw|kiss|DEVICE   on port 1: the built-in simulator, a silent device,
//                             the TNC-2 command layer on a KISS modem made up by
//                             the script (rx lines become frames heard), or the
//                             layer on a real KISS device (kiss-tcp:HOST:PORT,
//                             kiss:DEVICE[@BAUD]); "tnc sim pace=tnc2" plays a
//                             TNC-2 firmware at its own pace (tnc2/tnc2.h)
//   satnav                    a navigation receiver on port 2
//   seed N                    the random source
//   file NAME ... end         the lines up to a line "end" become the file NAME
//   start                     run the program
//   key TOKEN ...             queue keys ("text", Enter, Esc, Ctrl-A, Alt-B, F1, Up ...)
//   rx LINE                   the TNC prints LINE, a carriage return and a line feed
//   rxraw "TEXT"              the TNC sends these bytes (\r \n \\ \" \xHH)
//   nav LINE                  the navigation receiver prints LINE
//                             (for rx and nav, LINE is everything after the one
//                             blank that follows the word, leading blanks kept)
//   gps                       (before start) a GPS receiver that the script
//                             plays is the own-position source, as zolt --gps
//   gps LINE                  the GPS receiver prints LINE, CR and LF
//   gpsraw "TEXT"             the GPS receiver sends these bytes (escapes as rxraw)
//   gpsgone, gpsback          the GPS receiver is unplugged, plugged in again
//   connect CALL              the simulated TNC reports CALL connected
//   restart                   the TNC starts afresh, as after a power failure
//   wait SECONDS              let the program run that long
//   until HH:MM:SS            let the program run until that time of day
//   snap NAME                 write NAME.txt and NAME.png
//   state NAME                write NAME.state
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

 private:
  bool NextLine(std::string* line);
  Result Fail(ScriptError* error, int line, std::string message);

  std::unique_ptr<std::istream> in_;
  std::string line_;  // the line being read, its room kept from line to line
  static constexpr size_t kBlock = 16384;
  std::string block_;  // what has been taken of the script and not yet read as lines
  size_t at_ = 0;      // where the next line starts in block_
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
