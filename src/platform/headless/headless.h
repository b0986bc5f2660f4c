// The headless platform of the scenario runner: a simulated clock that moves
// only while the program waits, keys and TNC input taken from the script, a
// recording speaker, and logs of what the program sent.
//
// Whenever the program waits, the platform carries out script commands until
// the wait can end: a queued key (for a key wait), bytes on a port (for a
// link wait), the wait's deadline, or, while a `wait` or `until` is pending,
// the clock moved forward to the earliest of the deadline, the script's time
// and the next line a simulated device prints by itself. When the script has
// no more commands the run is over and the wait throws ProgramExit{0}; a
// malformed line throws ProgramExit{2} and Failure() names the line.
//
// Which commands may come when:
// - clock, display, tnc, satnav and seed set up the run and are refused
//   after start (the clock cannot be set back under a running program, and
//   the ports are already open).
// - file may come at any time: after start it writes the file at once, so
//   that a script can hand the running program a new file.
// - key, rx, rxraw, nav and connect before start (or while the port is not
//   open) are kept until the program opens the port, and then delivered.
// - wait and until before start move the clock the program starts at.
// - snap and state before start write a blank screen and an empty state.
// - connect with `tnc raw` has no simulator to ask: the silent device prints
//   the report itself, "*** CONNECTED to CALL", a carriage return and a line
//   feed.
// - with `tnc kiss` port 1 is the TNC-2 command layer on a KISS modem that
//   the script plays: rx LINE is the frame the monitor line LINE stands for
//   (SRC>DEST,DIGI1*,DIGI2:text, every digipeater up to the starred one
//   having repeated it), heard by the modem; rxraw gives the bytes the modem
//   sends, KISS framing and all; connect CALL is a connect request from CALL
//   to the layer's MYCALL.
// - with `tnc kiss-tcp:HOST:PORT` or `tnc kiss:DEVICE[@BAUD]` port 1 is the
//   layer on that real device; rx, rxraw and connect have no way onto it.
//   While a port has a real device, the simulated clock does not outrun it:
//   each step of the clock lets a fiftieth of the step pass in real time
//   while watching the device, so that what the far side answers arrives
//   within about the simulated second it would have.
//
// DIR receives tx.log (every byte written to port 1, a line per carriage
// return or byte 3, "HH:MM:SS.cc|TEXT" with CR as \r, byte 3 as \x03, other
// bytes below 32 as \xHH and the backslash as \\), sound.log
// ("HH:MM:SS.cc tone FREQ TICKS" and "HH:MM:SS.cc bell"), and what snap,
// state and file write; with a KISS TNC also air.log, a line for every
// frame the modem is given, heard from it or dropped:
// "HH:MM:SS.cc sent|heard|dropped HEX TEXT", HEX the AX.25 frame's bytes
// ("-" when a frame never came whole), TEXT the frame as ax25::Describe
// shows it (for a dropped frame, the reason in brackets), escaped as in
// tx.log. With the simulated TNC, air.log has a "sent" line for every frame
// it sends.
// - tnc sim pace=NAME plays the simulated TNC at that pace (tnc2/tnc2.h):
//   fast (the default) or tnc2, a TNC-2 firmware at its own pace.
// - restart makes the TNC start afresh as after a power failure: the
//   simulated TNC (or a KISS TNC's command layer) prints its sign-on and
//   forgets its settings; a silent device prints such a sign-on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/font.h"
#include "platform/headless/script.h"
#include "platform/platform_base.h"
#include "tnc2/tnc2.h"

namespace zolt {

// Writes tx.log; defined with the platform.
class TxLogWriter;
// The modem the script plays for `tnc kiss`; defined with the platform.
struct ScriptedModem;
struct AirEvent;

class HeadlessPlatform : public PlatformBase {
 public:
  // `script_name` names the script in messages ("script.zs:12: ...").
  HeadlessPlatform(std::string dir, const std::string& data_dir, std::string script_name, ScriptReader reader);
  // With several data folders, looked in in turn.
  HeadlessPlatform(std::string dir, std::vector<std::string> data_dirs, std::string script_name, ScriptReader reader);
  ~HeadlessPlatform() override;

  // Creates tx.log and sound.log in DIR; false, with Failure() set, when they
  // cannot be written.
  bool OpenLogs();
  // Carries out the commands before start. False, with Failure() set, when a
  // line is malformed or the script ends without start.
  bool RunUntilStart();
  // The simulated TNC opened on port 1 from now on shares this channel with
  // the other TNCs on it (several programs on one radio channel, in one
  // test). The channel outlives the platform's port.
  void UseChannel(tnc2::Channel* channel) { channel_ = channel; }
  // A scenario file of timed monitor lines for the simulated TNC to play
  // (the demo channel), "" for none.
  void UseTncScenario(std::string path) { tnc_scenario_ = std::move(path); }
  // A folder that stands for /dev: the serial devices offered to the
  // operator are its own, and a device of /dev opens only when it has it.
  void UseDevFolder(std::string dir);
  // The operator's GPS for this run (zolt --script with --gps): a real
  // device text, read while the simulated clock keeps pace with real time.
  void UseGps(std::string device) { devices_.gps = std::move(device); }
  GpsLink* OpenGps(std::string* error) override;
  // Writes out a line of tx.log still waiting for its line end, and both
  // logs to the disk.
  void FinishLogs();
  // The logs' finished lines to the disk; they are buffered in between (the
  // runner flushes them at every snap and state command and at the end).
  void FlushLogs();

  // Why the run failed ("" while it has not), and the status it ends with.
  const std::string& Failure() const { return failure_; }
  int FailureStatus() const { return failure_status_; }
  // Saves the writer thread could not make, one message each (see
  // SaveInBackground); known once FinishSaves has taken their results.
  const std::vector<std::string>& SaveFailures() const { return save_failures_; }
  // True once the script ran out under a running program.
  bool ScriptEnded() const { return script_ended_; }

  bool EnterMode(VideoMode mode) override;
  std::string ReadKey() override;
  bool KeyWaiting() override;
  double Clock() override;
  std::string DateText() override;
  std::string TimeText() override;
  double Monotonic() override;
  void Wait(double seconds, unsigned wake = kWakeOnAny) override;
  void Tone(double frequency, double ticks) override;
  void Bell() override;
  double Random() override;
  // Every save asked for is made before a file is read, listed or written.
  Files& files() override;
  void SaveInBackground(const std::string& name, std::string content, SaveDone done) override;
  void SaveMadeInBackground(const std::string& name, std::function<std::string()> make, SaveDone done) override;
  void FinishSaves(bool all) override;
  // A fixed figure, the room a DOS run had, so that a run's help page is the
  // same every time.
  // D-99: a fixed figure, so that snapshots repeat.
  long FreeMemory() override { return 60000; }

 protected:
  std::unique_ptr<SaveWriter> MakeSaver() override;
  std::unique_ptr<Link> OpenDevice(int number, const std::string& device, int baud, std::string* error) override;

 private:
  // The script's verbs (script_verbs.cpp) carry themselves out on the
  // platform's own parts.
  friend struct ScriptVerbRun;

  // Something a script gave a port that was not open yet.
  struct PortInput {
    std::string bytes;
    std::string connect_call;  // not empty: a connection report instead of bytes
  };

  // Opens what port 1 is under the script's `tnc` word.
  std::unique_ptr<Link> OpenTnc(const std::string& device, std::string* error);
  void Apply(Link& link, int port, const PortInput& input);
  void LogAir(const AirEvent& event);
  void LogSimFrame(const tnc2::SentFrame& frame);
  // Lets real time pass for a step of the simulated clock (see above);
  // returns the centiseconds the clock may move, less than the step when a
  // device spoke first.
  int64_t PaceRealDevices(int64_t step, unsigned wake);

  // A file of the run (a snapshot, a state dump) made by the writer thread
  // after the checks before writing; false, with Failure() set, when they
  // refuse it. `content` is the bytes or a function that makes them there.
  template <typename Content>
  bool SaveRunFile(const ScriptCommand& command, const std::string& name, Content content);
  // Carries out one command through its verb's entry; false, with Failure()
  // set, when it cannot.
  bool Execute(const ScriptCommand& command);
  // The next command of a running program's script; throws ProgramExit when
  // there is none or it is malformed.
  void RunNextCommand();
  [[noreturn]] void Stop(std::string failure, int status);
  bool Fail(const ScriptCommand& command, const std::string& message);
  void Deliver(int port, const PortInput& input);
  void GiveGps(ScriptVerb verb, const std::string& bytes);
  // The bytes `text` and `end` for the port, as one input.
  void DeliverBytes(int port, std::string_view text, std::string_view end);
  std::string Stamp() const;  // HH:MM:SS.cc
  // A line of sound.log: the stamp, then `what` (from its blank).
  void LogSound(std::string_view what);
  int64_t ToCentis(double monotonic_seconds) const;

  std::string dir_;
  std::string script_name_;
  ScriptReader reader_;
  ScriptCommand command_;  // the command being run, its room kept from command to command
  std::string bytes_;      // what DeliverBytes joins
  // The links OpenDevice made last for ports 1 and 2, and their inject side.
  struct Opened {
    Link* link = nullptr;
    InjectLink* inject = nullptr;
  };
  std::array<Opened, 3> opened_{};
  bool started_ = false;
  bool script_ended_ = false;
  std::string failure_;
  int failure_status_ = 0;

  // Hundredths of a second since midnight of the start date; the start date
  // as days since 1970-01-01; the reading Monotonic() counts from.
  int64_t now_ = 0;
  int64_t clock_day_start_ = 0;  // where now_'s day began, as Clock last found it
  int64_t clock_read_at_ = -1;   // the now_ of Clock's last reading (-1: none yet)
  double clock_reading_ = 0;
  int64_t start_day_ = 0;
  int64_t origin_ = 0;
  std::optional<int64_t> target_;  // a pending wait or until

  DisplayKind display_ = DisplayKind::Ega;
  TncKind tnc_ = TncKind::Sim;
  tnc2::Pace tnc_pace_;
  std::string tnc_device_;  // for TncKind::KissDevice
  std::shared_ptr<ScriptedModem> modem_;
  std::string tnc_scenario_;
  bool satnav_ = false;
  // The GPS receiver the script plays (`gps`), its bytes kept until it is
  // opened.
  class ScriptedGps;
  bool gps_scripted_ = false;
  ScriptedGps* scripted_gps_ = nullptr;
  std::string gps_pending_;
  bool gps_pending_gone_ = false;
  tnc2::Channel* channel_ = nullptr;
  std::mt19937 random_{1};

  std::deque<std::string> keys_;
  std::vector<PortInput> pending_[3];
  std::optional<Font> fonts_[2];  // the EGA (14) and CGA (8) fonts, once loaded

  std::ofstream sound_log_;
  static constexpr size_t kSoundBlock = 1 << 16;
  std::string sound_lines_;  // sound.log lines not yet written
  void WriteSoundLines();
  struct {
    int64_t at = -1;
    std::string text;
  } stamp_;  // the last stamp of sound.log
  struct {
    double frequency = 0, ticks = 0;
    std::string text;
  } tone_;  // the last tone's words
  std::ofstream air_log_;
  std::unique_ptr<TxLogWriter> tx_log_;
  std::vector<std::string> save_failures_;
  std::unordered_set<std::string> checked_saves_;  // names the checks passed since the files were last touched
  // What the checks before writing say of a save to `name` (0: it may go).
  int CheckSave(const std::string& name);
};

}  // namespace zolt
