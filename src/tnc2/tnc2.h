// The TNC-2 command layer: the TNC's side of the serial link as ZOLT relies
// on it, answering in the forms TNC-2 firmware prints, so that what works
// against it works against a real TNC. It stands in front of either the
// simulated channel (the simulator inside zolt, zolt-tnc) or a radio, a KISS
// modem or TNC that takes and gives AX.25 frames.
//
// Converse mode: every line the host writes, ended by a carriage return, is a
// frame sent (recorded, and heard by the other TNCs of the channel as
// MYCALL>DEST[,PATH]:text, or sent on the radio as a UI frame). Byte 3 enters
// command mode and prints "cmd:". Commands are taken by their abbreviations,
// in any case; nothing typed in command mode goes on the air.
//
// On a radio the layer also does what a TNC-2 does by itself: it digipeats
// with DIGIPEAT on, answers a connect request with DM (it has no free
// stream: connected mode is not offered), and sends BTEXT with BEACON EVERY n
// every n x 10 s, or with BEACON AFTER n once the channel has been quiet for
// n x 10 s.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tnc2/ax25.h"
#include "tnc2/digipeat.h"

namespace zolt::tnc2 {

class Tnc;

// How fast a TNC works. The fast pace (the default) answers everything at
// once. The TNC-2 pace plays the firmware of a 1987 TNC-2 clone as it was
// measured on its serial line: the console prints at the speed of its
// 1200-baud terminal port, in bursts with stalls of up to a second in
// between ("cm", a pause, "d:"); each command line takes it a moment, and it
// takes the next one only when the answer to the last is printed, so the
// answers to a list of commands end seconds after the last of them. Byte 3
// acts when it arrives, in the mode of that moment: in command mode (a
// "CONV" not yet taken included) it is lost without a word, and the lines
// after it go on the air once the "CONV" is taken.
struct Pace {
  double chars_per_second = 0;  // console output; 0: at once
  double command_seconds = 0;   // taking one command line
  double stall_chance = 0;      // per character printed, of a stall after it
  double stall_min = 0;         // the stall's length, seconds
  double stall_max = 0;
  bool quiet_command_character = false;  // byte 3 in command mode prints nothing

  static Pace Fast() { return {}; }
  static Pace Tnc2() { return {120, 0.15, 1.0 / 150, 0.3, 1.0, true}; }
};
// "fast" or "tnc2"; false for any other name.
bool ParsePace(std::string_view name, Pace* pace);
// The names ParsePace takes, for messages: "fast or tnc2".
extern const char kPaceNames[];

// A shared radio channel: what one TNC sends, the others hear.
class Channel {
 public:
  void Join(Tnc* tnc);
  void Leave(Tnc* tnc);
  // Delivers a frame sent by `from` to every other TNC on the channel; with
  // `from` nullptr (a station that is not one of ours) every TNC hears it.
  void Transmit(const Tnc* from, const std::string& source, const std::string& destination,
                const std::vector<std::string>& path, const std::string& text);
  // What every TNC of the channel prints by itself: a monitor line exactly as
  // given, a connection and its end.
  void PrintMonitorLine(const std::string& line);
  void ReportConnect(const std::string& call);
  void ReportDisconnect();
  // Every TNC of the channel starts afresh (a power failure).
  void Restart();
  const std::vector<Tnc*>& Members() const { return members_; }

 private:
  std::vector<Tnc*> members_;
};

struct SentFrame {
  std::string source;
  std::string destination;
  std::vector<std::string> path;
  std::string text;
};

// What a TNC on a radio sends its frames with.
class Radio {
 public:
  virtual ~Radio() = default;
  virtual void Send(const ax25::Frame& frame) = 0;
  // The keying delay the TXDELAY setting asks for, in 10 ms units: told when
  // the TNC is attached and whenever the setting changes.
  virtual void KeyingDelay(int tens_of_ms) = 0;
};

class Tnc {
 public:
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  explicit Tnc(Channel* channel = nullptr);
  ~Tnc();
  Tnc(const Tnc&) = delete;
  Tnc& operator=(const Tnc&) = delete;

  // How fast it works from now on (fast unless told).
  void SetPace(const Pace& pace);
  bool Paced() const { return pace_.chars_per_second > 0; }

  // Bytes the host wrote to the TNC. At a pace other than fast, call Tick
  // with the time first: the command character acts at that moment.
  void FromHost(std::string_view bytes);
  // Bytes the TNC has printed for the host since the last call (at a pace,
  // those that have come down the line by the last Tick).
  std::string TakeOutput();
  size_t OutputSize() const { return output_.size(); }

  // A cold start, as after a power failure: what it was taking and printing
  // is lost, every setting is fresh, and it prints its sign-on (a run of NUL
  // bytes, the firmware's name and release, a checksum) and "cmd:", in
  // command mode.
  void Restart();

  // A frame heard on the air, printed as a monitor line when monitoring is
  // on. A digipeater in `path` that has repeated the frame ends in "*".
  void Hear(const std::string& source, const std::string& destination, const std::vector<std::string>& path,
            const std::string& text);
  // Puts the TNC on a radio: from now on its frames go there, not to the
  // channel. The radio must outlive the TNC, or be detached (nullptr) first.
  void AttachRadio(Radio* radio);
  // A frame heard on the radio at `now` (seconds on any steady clock):
  // printed as a monitor line for the TNC's settings when it is one a TNC-2
  // shows, digipeated when DIGIPEAT says so, a connect request to MYCALL
  // answered with DM.
  void HearFrame(const ax25::Frame& frame, double now);
  // Lets the TNC's own timers run: the beacon, and at a pace the lines it
  // takes and the characters it prints. Call it whenever the clock has
  // moved, and at the latest by NextEventTime().
  void Tick(double now);
  // When the TNC next does something by itself (its beacon, a repeat whose
  // turn on the air comes); kNever when nothing is due.
  double NextEventTime() const;
  // Repeats given up because the channel could not carry them.
  size_t RepeatsGivenUp() const { return digipeater_.GivenUp(); }

  // A monitor line printed exactly as given, followed by the line end.
  void PrintMonitorLine(const std::string& line);
  // Bytes printed exactly as given, in their turn after what is printed
  // already.
  void PrintText(std::string_view text) { Print(text); }
  // "*** CONNECTED to CALL" and its end.
  void ReportConnect(const std::string& call);
  void ReportDisconnect();

  bool InCommandMode() const { return command_mode_; }
  // The station connected to this TNC, "" when none.
  const std::string& ConnectedTo() const { return connected_; }
  // A setting by its full name in upper case ("ECHO", "MRPT", "UNPROTO",
  // "MYCALL", "BTEXT" ...), as the TNC prints it ("ON", "ZOLT VIA RELAY").
  std::string Setting(const std::string& name) const;
  // The newest frames sent (a few thousand are kept).
  const std::vector<SentFrame>& SentFrames() const { return sent_; }
  // Every command line taken in command mode, as typed.
  const std::vector<std::string>& Commands() const { return commands_; }

  // Called for every frame this TNC sends (after it is recorded).
  std::function<void(const SentFrame&)> on_send;

 private:
  friend class Channel;
  // Bytes from the host as the TNC takes them, at once.
  void Take(std::string_view bytes);
  void CommandCharacter();
  // At a pace: the characters printed and the lines taken up to `now`.
  void RunPace(double now);
  double NextPrintTime() const;
  double NextTakeTime() const;
  void Print(std::string_view text);
  void PrintLine(std::string_view text);  // text, CR, and LF while AUTOLF is on
  void Prompt();
  void EndTypedLine();
  void Backspace();
  void CommandLine(const std::string& line);
  void ConverseLine(const std::string& line);
  void SendFrame(SentFrame frame);
  void SendBeacon();
  // The repeats whose turn on the air has come, to the radio.
  void SendRepeats(double now);
  // TXDELAY in seconds.
  double KeyingSeconds() const;
  bool On(const std::string& name) const;
  int Number(const std::string& name) const;
  // MYCALL or MYALIAS as an address; empty when not set or not valid.
  ax25::Address OwnAddress(const std::string& name) const;
  // The length at which a typed converse line is sent by itself.
  size_t Paclen() const;

  Channel* channel_;
  bool command_mode_ = false;
  std::string connected_;
  std::string line_;  // what the host has typed since the last carriage return
  std::string output_;
  std::map<std::string, std::string> settings_;
  std::string unproto_destination_ = "CQ";
  std::vector<std::string> unproto_path_;
  std::vector<SentFrame> sent_;
  std::vector<std::string> commands_;

  Radio* radio_ = nullptr;
  ax25::Digipeater digipeater_;
  // The beacon: planned at the next Tick after BEACON is set, and for AFTER
  // after each frame heard; planned again after each beacon of EVERY.
  bool beacon_changed_ = false;
  unsigned heard_ = 0;       // frames heard so far
  unsigned heard_seen_ = 0;  // ... as the last Tick saw them
  double next_beacon_ = kNever;

  Pace pace_;
  double now_ = 0;          // the time of what the TNC is doing
  std::string input_;       // bytes from the host not yet taken (command mode)
  std::string console_;     // printed, not yet down the line
  double line_free_ = 0;    // when the line can carry the next character
  double next_take_ = 0;    // when the next command line can be taken
  uint32_t random_ = 1987;  // the stalls' own random source, the same every run
};

}  // namespace zolt::tnc2
