#include "platform/headless/headless.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/links/kiss_link.h"
#include "platform/png.h"
#include "platform/save_writer.h"
#include "platform/headless/script_verbs.h"
#include "text/number.h"
#include "text/text.h"
#include "tnc2/kiss.h"
#include "tnc2/monitor.h"
#include "tnc2/tnc2.h"

namespace zolt {
namespace {

// A byte as tx.log and air.log write it: carriage return as \r, the
// backslash doubled, other bytes below 32 as \xHH.
void AppendEscaped(std::string* out, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c == '\r') {
    *out += "\\r";
  } else if (c == '\\') {
    *out += "\\\\";
  } else if (u < 32) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", u);
    *out += hex;
  } else {
    *out += c;
  }
}

}  // namespace

// The KISS modem of `tnc kiss`: what the script has it send to the command
// layer. What the layer sends it is seen in air.log, through the radio.
struct ScriptedModem {
  std::string to_layer;
};

class TxLogWriter {
 public:
  TxLogWriter(const std::string& path, std::function<std::string()> stamp)
      : out_(path, std::ios::binary | std::ios::trunc), stamp_(std::move(stamp)) {}

  bool ok() const { return out_.is_open() && out_.good(); }

  void Add(std::string_view bytes) {
    for (char c : bytes) {
      AppendEscaped(&line_, c);
      if (c == '\r' || c == 3) EndLine();
    }
  }

  void Finish() {
    if (!line_.empty()) EndLine();
    Flush();
  }

  void Flush() { out_.flush(); }

 private:
  // D-24
  // Buffered; the runner flushes at every snapshot and state dump and at
  // the end, also when the program stops on a failure.
  void EndLine() {
    out_ << stamp_() << '|' << line_ << '\n';
    line_.clear();
  }

  std::ofstream out_;
  std::function<std::string()> stamp_;
  std::string line_;
};

namespace {

// Port 1 as the program sees it: the simulated, silent or KISS TNC, with
// every byte the program writes copied to tx.log.
class LoggedLink : public InjectLink {
 public:
  LoggedLink(std::unique_ptr<Link> inner, TxLogWriter* log)
      : inner_(std::move(inner)), inject_(dynamic_cast<InjectLink*>(inner_.get())), log_(log) {}

  int BytesWaiting() override { return inner_->BytesWaiting(); }
  std::string ReadAll() override { return inner_->ReadAll(); }
  void ReadInto(std::string* out) override { inner_->ReadInto(out); }
  bool Write(std::string_view bytes) override {
    if (log_) log_->Add(bytes);
    return inner_->Write(bytes);
  }
  bool IsUp() const override { return inner_->IsUp(); }
  const std::string& Name() const override { return inner_->Name(); }
  int PollFd() const override { return inner_->PollFd(); }
  unsigned Opens() const override { return inner_->Opens(); }
  std::string DownReason() const override { return inner_->DownReason(); }
  size_t Unsent() const override { return inner_->Unsent(); }
  size_t DroppedTexts() const override { return inner_->DroppedTexts(); }
  void Drain() override { inner_->Drain(); }
  // A KISS TNC takes what the script gives it through its modem instead.
  void Inject(std::string_view bytes) override {
    if (inject_) inject_->Inject(bytes);
  }
  // The simulator, or the command layer of a KISS TNC.
  tnc2::Tnc* Simulator() override {
    if (inject_) return inject_->Simulator();
    if (auto* kiss = dynamic_cast<KissTncLink*>(inner_.get())) return &kiss->Layer();
    return nullptr;
  }
  double NextEventTime() const override { return inner_->NextEventTime(); }

 private:
  std::unique_ptr<Link> inner_;
  InjectLink* inject_;
  TxLogWriter* log_;
};

// The byte side of the scripted modem, under the layer's frame link.
class ModemLink : public Link {
 public:
  explicit ModemLink(std::shared_ptr<ScriptedModem> modem) : modem_(std::move(modem)) {}
  int BytesWaiting() override {
    return static_cast<int>(std::min<size_t>(modem_->to_layer.size(), std::numeric_limits<int>::max()));
  }
  std::string ReadAll() override { return TakeReadSlice(&modem_->to_layer); }
  bool Write(std::string_view) override { return true; }
  bool IsUp() const override { return true; }
  const std::string& Name() const override { return name_; }

 private:
  std::shared_ptr<ScriptedModem> modem_;
  std::string name_ = "kiss";
};

// A wait of any positive length moves the clock at least a hundredth, so that
// a program waiting for a moment to pass always sees it pass.
int64_t DurationCentis(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e9) seconds = 1e9;
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds * 100 - 1e-6)));
}

std::string TimeOfDay(int64_t centis_of_day, bool with_hundredths) {
  const int64_t seconds = centis_of_day / 100;
  // A time within the day, the stamp of every line of sound.log and tx.log:
  // its digits put in place.
  if (centis_of_day >= 0 && centis_of_day < kCentisPerDay) {
    const int fields[] = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                          static_cast<int>(seconds % 60), static_cast<int>(centis_of_day % 100)};
    char text[] = "00:00:00.00";
    for (int k = 0; k < 4; ++k) {
      text[3 * k] = static_cast<char>('0' + fields[k] / 10);
      text[3 * k + 1] = static_cast<char>('0' + fields[k] % 10);
    }
    return std::string(text, with_hundredths ? 11 : 8);
  }
  std::string text = TwoDigits(static_cast<int>(seconds / 3600)) + ":" +
                     TwoDigits(static_cast<int>(seconds / 60 % 60)) + ":" + TwoDigits(static_cast<int>(seconds % 60));
  if (with_hundredths) text += "." + TwoDigits(static_cast<int>(centis_of_day % 100));
  return text;
}

std::string ScriptPlace(const std::string& script_name, int line) { return script_name + ":" + NumBare(line) + ": "; }

// A connect request from `call` (checked) to `mycall`, as a station that
// wants a connection sends it: SABM with the poll bit, a command.
std::string ConnectRequest(const std::string& call, const std::string& mycall) {
  ax25::Frame frame;
  ax25::ParseAddress(call, &frame.source);
  if (!ax25::ParseAddress(mycall, &frame.destination)) frame.destination.call = "NOCALL";
  frame.destination.flag = true;
  frame.control = ax25::kControlSabm | ax25::kPollFinal;
  frame.has_pid = false;
  frame.pid = 0;
  return kiss::DataFrame(ax25::Encode(frame));
}

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// With a real device, a step of the simulated clock lets this part of it
// pass in real time, and no more than this.
// D-12: a fiftieth of each step passes in real time while a real KISS device is watched.
constexpr int64_t kRealPace = 50;
constexpr int kRealStepLimitMs = 1000;

// A run lists no serial devices of the machine it runs on.
PortDevices NoDevFolder() {
  PortDevices devices;
  devices.dev_dir.clear();
  return devices;
}

constexpr int64_t kDefaultStartDay = 20619;                         // 2026-06-15
constexpr int64_t kDefaultStartTime = (14 * 3600 + 30 * 60) * 100;  // 14:30:00

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::string dir, const std::string& data_dir, std::string script_name,
                                   ScriptReader reader)
    : HeadlessPlatform(std::move(dir),
                       data_dir.empty() ? std::vector<std::string>{} : std::vector<std::string>{data_dir},
                       std::move(script_name), std::move(reader)) {}

HeadlessPlatform::HeadlessPlatform(std::string dir, std::vector<std::string> data_dirs, std::string script_name,
                                   ScriptReader reader)
    : PlatformBase(NoDevFolder(), Files(dir, dir, std::move(data_dirs)), 1),
      dir_(std::move(dir)),
      script_name_(std::move(script_name)),
      reader_(std::move(reader)),
      now_(kDefaultStartTime),
      start_day_(kDefaultStartDay),
      origin_(kDefaultStartTime) {}

HeadlessPlatform::~HeadlessPlatform() {
  // The simulated links read this platform's clock; they go first.
  ClosePort(1);
  ClosePort(2);
  FinishLogs();
}

bool HeadlessPlatform::OpenLogs() {
  tx_log_ = std::make_unique<TxLogWriter>(files_.Resolve("tx.log"), [this] { return Stamp(); });
  sound_log_.open(files_.Resolve("sound.log"), std::ios::binary | std::ios::trunc);
  if (tx_log_->ok() && sound_log_.is_open()) return true;
  failure_ = "zolt: cannot write the logs in " + dir_ + ": " + std::strerror(errno);
  failure_status_ = 1;
  return false;
}

void HeadlessPlatform::FinishLogs() {
  if (tx_log_) tx_log_->Finish();
  WriteSoundLines();
  sound_log_.flush();
}

void HeadlessPlatform::FlushLogs() {
  if (tx_log_) tx_log_->Flush();
  WriteSoundLines();
  sound_log_.flush();
}

void HeadlessPlatform::WriteSoundLines() {
  if (sound_lines_.empty()) return;
  sound_log_.write(sound_lines_.data(), static_cast<std::streamsize>(sound_lines_.size()));
  sound_lines_.clear();
}

bool HeadlessPlatform::RunUntilStart() {
  for (;;) {
    ScriptCommand command;
    ScriptError error;
    switch (reader_.Next(&command, &error)) {
      case ScriptReader::Result::End:
        failure_ = script_name_ + ": the script ends without a start command";
        failure_status_ = 2;
        return false;
      case ScriptReader::Result::Error:
        failure_ = ScriptPlace(script_name_, error.line) + error.message;
        failure_status_ = 2;
        return false;
      case ScriptReader::Result::Command:
        if (ScriptVerbOf(command.verb).when == ScriptWhen::kStart) {
          started_ = true;
          return true;
        }
        if (!Execute(command)) return false;
        break;
    }
  }
}

void HeadlessPlatform::Stop(std::string failure, int status) {
  failure_ = std::move(failure);
  failure_status_ = status;
  throw ProgramExit{status};
}

bool HeadlessPlatform::Fail(const ScriptCommand& command, const std::string& message) {
  failure_ = ScriptPlace(script_name_, command.line) + message;
  failure_status_ = 2;
  return false;
}

void HeadlessPlatform::RunNextCommand() {
  ScriptCommand& command = command_;
  ScriptError error;
  switch (reader_.Next(&command, &error)) {
    case ScriptReader::Result::End:
      script_ended_ = true;
      throw ProgramExit{0};
    case ScriptReader::Result::Error:
      Stop(ScriptPlace(script_name_, error.line) + error.message, 2);
    case ScriptReader::Result::Command:
      if (!Execute(command)) throw ProgramExit{failure_status_};
      return;
  }
}

bool HeadlessPlatform::Execute(const ScriptCommand& command) {
  const ScriptVerbEntry& entry = ScriptVerbOf(command.verb);
  if (entry.when == ScriptWhen::kBeforeStart && started_)
    return Fail(command, "'" + std::string(entry.word) + "' must come before start");
  return entry.run(*this, command);
}

namespace {

constexpr size_t kSavesKeptWaiting = 8;
constexpr size_t kMostSavesWaiting = 16;
// Names whose checks passed, kept until there are this many.
constexpr size_t kCheckedNamesKept = 64;

}  // namespace

std::unique_ptr<SaveWriter> HeadlessPlatform::MakeSaver() {
  auto saver = std::make_unique<SaveWriter>(files_);
  // A dated log is saved again and again within its minute, a few
  // milliseconds apart here: made once, its last time.
  saver->KeepWaiting(kSavesKeptWaiting);
  // A disk far slower than the run holds it rather than letting what waits
  // for the disk grow with the length of the run.
  // D-23: at most sixteen saves wait; a slower disk holds the run, whose outcome stays the same.
  saver->LimitWaiting(kMostSavesWaiting);
  return saver;
}

void HeadlessPlatform::Apply(Link& link, int port, const PortInput& input) {
  auto* inject = dynamic_cast<InjectLink*>(&link);
  if (port == 1 && modem_) {
    // Into the scripted modem, as what it heard.
    if (input.connect_call.empty()) {
      modem_->to_layer += input.bytes;
    } else {
      tnc2::Tnc* layer = inject ? inject->Simulator() : nullptr;
      modem_->to_layer += ConnectRequest(input.connect_call, layer ? layer->Setting("MYCALL") : "NOCALL");
    }
    return;
  }
  if (!inject) return;
  if (input.connect_call.empty()) {
    inject->Inject(input.bytes);
  } else if (tnc2::Tnc* tnc = inject->Simulator()) {
    tnc->ReportConnect(input.connect_call);
  } else {
    inject->Inject("*** CONNECTED to " + input.connect_call + "\r\n");
  }
}

// The GPS receiver the script plays: a serial device that prints what the
// script gives it, and that can be unplugged and plugged in again.
class HeadlessPlatform::ScriptedGps : public Link {
 public:
  int BytesWaiting() override { return static_cast<int>(std::min<size_t>(bytes_.size(), 1 << 30)); }
  std::string ReadAll() override {
    std::string out;
    out.swap(bytes_);
    return out;
  }
  bool Write(std::string_view) override { return up_; }
  bool IsUp() const override { return up_; }
  const std::string& Name() const override { return name_; }
  unsigned Opens() const override { return opens_; }
  void Give(std::string_view bytes) {
    if (up_) bytes_.append(bytes);
  }
  void Unplug() {
    up_ = false;
    bytes_.clear();
  }
  void Plug() {
    if (up_) return;
    up_ = true;
    ++opens_;
  }

 private:
  std::string name_ = "script";
  std::string bytes_;
  bool up_ = true;
  unsigned opens_ = 1;
};

void HeadlessPlatform::GiveGps(ScriptVerb verb, const std::string& bytes) {
  if (!scripted_gps_) {
    // Before the program opens the receiver: what it printed meanwhile, and
    // whether it is plugged in when opened.
    if (verb == ScriptVerb::GpsGone) gps_pending_gone_ = true;
    if (verb == ScriptVerb::GpsBack) gps_pending_gone_ = false;
    if ((verb == ScriptVerb::Gps || verb == ScriptVerb::GpsRaw) && !gps_pending_gone_) gps_pending_ += bytes;
    return;
  }
  switch (verb) {
    case ScriptVerb::GpsGone:
      scripted_gps_->Unplug();
      break;
    case ScriptVerb::GpsBack:
      scripted_gps_->Plug();
      break;
    default:
      scripted_gps_->Give(bytes);
      break;
  }
}

GpsLink* HeadlessPlatform::OpenGps(std::string* error) {
  if (!gps_scripted_) return PlatformBase::OpenGps(error);
  auto link = std::make_unique<ScriptedGps>();
  scripted_gps_ = link.get();
  if (gps_pending_gone_) scripted_gps_->Unplug();
  scripted_gps_->Give(gps_pending_);
  gps_pending_.clear();
  auto made = std::make_shared<std::unique_ptr<Link>>(std::move(link));
  gps_ = OpenNmeaGps(
      "script", [made]() { return std::move(*made); }, [this] { return Monotonic(); });
  return gps_.get();
}

void HeadlessPlatform::DeliverBytes(int port, std::string_view text, std::string_view end) {
  Link* link = ports_[static_cast<size_t>(port)].get();
  const Opened& opened = opened_[static_cast<size_t>(port)];
  InjectLink* inject = link && link == opened.link ? opened.inject : dynamic_cast<InjectLink*>(link);
  if (!link || (port == 1 && modem_) || !inject) {
    Deliver(port, PortInput{std::string(text).append(end), ""});
    return;
  }
  bytes_.assign(text).append(end);
  inject->Inject(bytes_);
}

void HeadlessPlatform::Deliver(int port, const PortInput& input) {
  if (Link* link = ports_[static_cast<size_t>(port)].get()) {
    Apply(*link, port, input);
  } else {
    pending_[port].push_back(input);
  }
}

void HeadlessPlatform::LogAir(const AirEvent& event) {
  if (!air_log_.is_open()) return;
  const char* kind = event.kind == AirEvent::kSent ? "sent" : event.kind == AirEvent::kHeard ? "heard" : "dropped";
  std::string text;
  ax25::Frame frame;
  std::string why;
  if (event.kind != AirEvent::kDropped && ax25::Decode(event.ax25, &frame, &why)) {
    for (char c : ax25::Describe(frame)) AppendEscaped(&text, c);
  } else {
    for (char c : "(" + event.reason + ")") AppendEscaped(&text, c);
  }
  // D-10, D-12: air.log, a line for every frame sent.
  air_log_ << Stamp() << ' ' << kind << ' ' << (event.ax25.empty() ? "-" : Hex(event.ax25)) << ' ' << text << '\n';
  air_log_.flush();
}

void HeadlessPlatform::LogSimFrame(const tnc2::SentFrame& frame) {
  if (!air_log_.is_open()) return;
  std::string path;
  for (const std::string& digi : frame.path) path += (path.empty() ? "" : ",") + digi;
  ax25::Frame air;
  std::string bytes = "-";
  std::string text;
  if (ax25::ConverseFrame(frame.source, frame.destination, path, frame.text, &air, nullptr)) {
    bytes = Hex(ax25::Encode(air));
    for (char c : ax25::Describe(air)) AppendEscaped(&text, c);
  } else {
    for (char c : frame.source + ">" + frame.destination + (path.empty() ? "" : "," + path) + ":" + frame.text)
      AppendEscaped(&text, c);
  }
  air_log_ << Stamp() << " sent " << bytes << ' ' << text << '\n';
  air_log_.flush();
}

std::unique_ptr<Link> HeadlessPlatform::OpenTnc(const std::string& device, std::string* error) {
  auto clock = [this] { return Monotonic(); };
  std::unique_ptr<KissTncLink> kiss;
  modem_.reset();
  switch (tnc_) {
    case TncKind::Sim: {
      std::unique_ptr<InjectLink> sim =
          OpenSimLink(clock, tnc_scenario_, channel_, error,
                      [this] { return static_cast<double>(start_day_ * kCentisPerDay + now_) / 100.0; }, tnc_pace_);
      if (!sim) return nullptr;
      // Every frame the simulated TNC sends goes into air.log as well.
      if (!air_log_.is_open()) air_log_.open(files_.Resolve("air.log"), std::ios::binary | std::ios::trunc);
      tnc2::Tnc* tnc = sim->Simulator();
      tnc->on_send = [this, previous = tnc->on_send](const tnc2::SentFrame& frame) {
        if (previous) previous(frame);
        LogSimFrame(frame);
      };
      return sim;
    }
    case TncKind::Raw:
      return OpenSilentLink(device);
    case TncKind::Kiss:
      // D-12: `tnc kiss` plays a KISS modem under the command layer.
      modem_ = std::make_shared<ScriptedModem>();
      kiss = std::make_unique<KissTncLink>(std::make_unique<FrameLink>("kiss", std::make_unique<ModemLink>(modem_)),
                                           clock);
      break;
    case TncKind::KissDevice:
      kiss = OpenKissTncLink(tnc_device_, clock, error);
      if (!kiss) return nullptr;
      break;
  }
  if (!air_log_.is_open()) air_log_.open(files_.Resolve("air.log"), std::ios::binary | std::ios::trunc);
  kiss->Radio().observer = [this](const AirEvent& event) { LogAir(event); };
  return kiss;
}

void HeadlessPlatform::UseDevFolder(std::string dir) { devices_.dev_dir = std::move(dir); }

std::unique_ptr<Link> HeadlessPlatform::OpenDevice(int number, const std::string& device, int, std::string* error) {
  std::unique_ptr<Link> link;
  // With a made-up /dev, a device of /dev is there only when the folder has it.
  if (!devices_.dev_dir.empty() && StartsWith(device, "/dev/") &&
      !std::filesystem::exists(std::filesystem::path(devices_.dev_dir) / device.substr(5))) {
    if (error) *error = device + ": " + std::strerror(ENOENT);
    return nullptr;
  }
  if (number == 1) {
    std::unique_ptr<Link> tnc = OpenTnc(device, error);
    if (!tnc) return nullptr;
    link = std::make_unique<LoggedLink>(std::move(tnc), tx_log_.get());
  } else if (number == 2 && satnav_) {
    link = OpenSilentLink(device);
  } else {
    if (error) *error = device + ": " + std::strerror(ENOENT);
    return nullptr;
  }
  for (const PortInput& input : pending_[number]) Apply(*link, number, input);
  pending_[number].clear();
  // Every link of ports 1 and 2 is made here: what it takes injected bytes
  // through is found once, not for every line the script delivers.
  opened_[number] = {link.get(), dynamic_cast<InjectLink*>(link.get())};
  return link;
}

int64_t HeadlessPlatform::PaceRealDevices(int64_t step, unsigned wake) {
  // The real devices a run can have are a KISS TNC on port 1 and the GPS
  // (--gps); while one is down (no descriptor) the pause still passes, for
  // it to come back. The GPS is read once a pass, so only the pause counts.
  const bool real_gps = gps_ && !gps_scripted_;
  if (!real_gps && (tnc_ != TncKind::KissDevice || !ports_[1])) return step;
  // Bytes the wait is not for stay unread, so the device is watched only
  // when they would end it.
  std::vector<pollfd> polls;
  if ((wake & kWakeOnLink) && ports_[1] && ports_[1]->PollFd() >= 0)
    polls.push_back(pollfd{ports_[1]->PollFd(), POLLIN, 0});
  const int64_t ms = std::min<int64_t>(kRealStepLimitMs, step * 10 / kRealPace);
  const auto start = std::chrono::steady_clock::now();
  if (ms <= 0 || poll(polls.data(), polls.size(), static_cast<int>(ms)) <= 0) return step;
  // The device spoke: the clock moves as far as the real time that passed
  // stands for, so that the program reads it at about its simulated time.
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return std::clamp<int64_t>(static_cast<int64_t>(real * 100 * kRealPace), 1, step);
}

bool HeadlessPlatform::EnterMode(VideoMode mode) {
  if (mode == VideoMode::Ega && display_ != DisplayKind::Ega) return false;
  if (mode == VideoMode::Cga16 && display_ == DisplayKind::Mono) return false;
  const bool ega = mode == VideoMode::Ega;
  std::optional<Font>& font = fonts_[ega ? 0 : 1];
  if (!font) {
    std::string why;
    font = Font::LoadConsoleFont(ega ? 14 : 8, &why);
    if (!font) Stop("zolt: cannot load the display font: " + why, 1);
  }
  screen_.SetMode(mode, &*font);
  return true;
}

std::string HeadlessPlatform::ReadKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool HeadlessPlatform::KeyWaiting() { return !keys_.empty(); }

double HeadlessPlatform::Clock() {
  // Asked several times a line, mostly at the same hundredth: the reading
  // is kept with the hundredth it was made at, and the day's start from
  // reading to reading, so that the time of day costs no division while
  // the day lasts.
  if (now_ < 0) return static_cast<double>(now_ % kCentisPerDay) / 100.0;
  if (now_ == clock_read_at_) return clock_reading_;
  if (now_ < clock_day_start_ || now_ - clock_day_start_ >= kCentisPerDay) clock_day_start_ = now_ - now_ % kCentisPerDay;
  clock_read_at_ = now_;
  clock_reading_ = static_cast<double>(now_ - clock_day_start_) / 100.0;
  return clock_reading_;
}

std::string HeadlessPlatform::DateText() {
  int year = 0, month = 0, day = 0;
  DateFromDays(start_day_ + now_ / kCentisPerDay, &year, &month, &day);
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year / 100) + TwoDigits(year % 100);
}

std::string HeadlessPlatform::TimeText() { return TimeOfDay(now_ % kCentisPerDay, false); }

double HeadlessPlatform::Monotonic() { return static_cast<double>(now_ - origin_) / 100.0; }

std::string HeadlessPlatform::Stamp() const { return TimeOfDay(now_ % kCentisPerDay, true); }

int64_t HeadlessPlatform::ToCentis(double monotonic_seconds) const {
  if (monotonic_seconds > 1e10) monotonic_seconds = 1e10;
  return origin_ + static_cast<int64_t>(std::ceil(monotonic_seconds * 100 - 1e-6));
}

void HeadlessPlatform::Wait(double seconds, unsigned wake) {
  if (!failure_.empty()) throw ProgramExit{failure_status_};
  if (script_ended_) throw ProgramExit{0};
  const int64_t deadline = now_ + DurationCentis(seconds);
  for (;;) {
    if ((wake & kWakeOnKey) && !keys_.empty()) return;
    if (PortsWaiting(wake)) return;
    if (now_ >= deadline) return;
    if (target_) {
      int64_t step = std::min(deadline, *target_);
      // A device's own line due earlier stops the step there, so that it is
      // printed at its time and can end a link wait.
      const double event = NextPortEvent();
      if (std::isfinite(event)) {
        const int64_t at = ToCentis(event);
        if (at > now_ && at < step) step = at;
      }
      now_ += PaceRealDevices(step - now_, wake);
      if (now_ >= *target_) target_.reset();
      continue;
    }
    RunNextCommand();
  }
}

void HeadlessPlatform::Tone(double frequency, double ticks) {
  // A busy channel sounds the same few tones many times a second.
  if (frequency != tone_.frequency || ticks != tone_.ticks || tone_.text.empty())
    tone_ = {frequency, ticks, " tone " + NumBare(frequency) + ' ' + NumBare(ticks) + '\n'};
  LogSound(tone_.text);
}

void HeadlessPlatform::Bell() { LogSound(" bell\n"); }

void HeadlessPlatform::LogSound(std::string_view what) {
  if (stamp_.at != now_ || stamp_.text.empty()) stamp_ = {now_, Stamp()};
  // Gathered and written a block at a time: a busy channel sounds a tone
  // for nearly every new beacon.
  sound_lines_.append(stamp_.text).append(what);
  if (sound_lines_.size() >= kSoundBlock) WriteSoundLines();
}

double HeadlessPlatform::Random() { return static_cast<double>(random_()) / 4294967296.0; }

Files& HeadlessPlatform::files() {
  // Whatever is done with the files now may change what a save would find.
  checked_saves_.clear();
  return PlatformBase::files();
}

// A run's outcome must not depend on a disk's speed: what the program is
// told about a save is what the checks made before anything is written say
// (a bad name, a folder or file it may not write), at once, and the writing
// itself is left to the writer thread. A disk that fails the writer
// afterwards is told at the end of the run, which then fails.
void HeadlessPlatform::SaveInBackground(const std::string& name, std::string content, SaveDone done) {
  const int refused = CheckSave(name);
  if (refused == 0) Saver().Save(name, std::move(content));
  if (done) done(refused, false);
}

void HeadlessPlatform::SaveMadeInBackground(const std::string& name, std::function<std::string()> make,
                                            SaveDone done) {
  const int refused = CheckSave(name);
  if (refused == 0) Saver().Save(name, std::move(make));
  if (done) done(refused, false);
}

int HeadlessPlatform::CheckSave(const std::string& name) {
  // A name the checks passed before needs no second look while nothing but
  // its own saves touch the files: a dated log is saved a dozen times in its
  // minute, and each look would wait behind the writer's rename in the same
  // folder.
  // D-23: what the program is told of a save is what the checks before writing say, at once.
  if (checked_saves_.count(name) != 0) return 0;
  const int refused = files_.CheckWrite(name);
  if (checked_saves_.size() >= kCheckedNamesKept) checked_saves_.clear();
  if (refused == 0) checked_saves_.insert(name);
  return refused;
}

void HeadlessPlatform::FinishSaves(bool all) {
  if (!HasSaver()) return;
  if (all) Saver().WaitAll();
  for (const SaveWriter::Result& result : Saver().TakeResults()) {
    if (result.error == 0) continue;
    checked_saves_.clear();
    save_failures_.push_back("zolt: cannot save " + result.name + " (error " + NumBare(result.error) + ")");
  }
}

}  // namespace zolt
