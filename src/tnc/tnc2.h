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

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tnc/ax25.h"
#include "tnc/digipeat.h"

namespace zolt::tnc2 {

class Tnc;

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
  const std::vector<Tnc*>& Members() const { return members_; }

 private:
  std::vector<Tnc*> members_;
};

// A callsign as AX.25 carries it: 1 to 6 letters and digits, and an SSID of
// 0 to 15 after a dash.
bool ValidCall(const std::string& call);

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

  // Bytes the host wrote to the TNC.
  void FromHost(std::string_view bytes);
  // Bytes the TNC has printed for the host since the last call.
  std::string TakeOutput();
  size_t OutputSize() const { return output_.size(); }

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
  // Lets the TNC's own timers run: the beacon. Call it whenever the clock has
  // moved, and at the latest by NextEventTime().
  void Tick(double now);
  // When the TNC next does something by itself (its beacon, a repeat whose
  // turn on the air comes); kNever when nothing is due.
  double NextEventTime() const;
  // Repeats given up because the channel could not carry them.
  size_t RepeatsGivenUp() const { return digipeater_.GivenUp(); }

  // A monitor line printed exactly as given, followed by the line end.
  void PrintMonitorLine(const std::string& line);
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
};

}  // namespace zolt::tnc2
