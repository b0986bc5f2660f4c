// A simulated TNC-2 class terminal node controller: the TNC's side of the
// serial link as ZOLT relies on it, answering in the forms TNC-2 firmware
// prints, so that what works against it works against a real TNC.
//
// Converse mode: every line the host writes, ended by a carriage return, is a
// frame sent (recorded, and heard by the other TNCs of the channel as
// MYCALL>DEST[,PATH]:text). Byte 3 enters command mode and prints "cmd:".
// Commands are taken by their abbreviations, in any case.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

class Tnc {
 public:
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
  bool On(const std::string& name) const;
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
};

}  // namespace zolt::tnc2
