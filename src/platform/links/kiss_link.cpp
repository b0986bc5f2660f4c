#include "platform/links/kiss_link.h"

#include <algorithm>
#include <limits>

#include "text/text.h"

namespace zolt {
namespace {

constexpr std::string_view kTcpPrefix = "kiss-tcp:";
constexpr std::string_view kSerialPrefix = "kiss:";

// HOST:PORT or [ADDRESS]:PORT with a port from 1 to 65535.
bool HostAndPort(std::string_view target) {
  const size_t colon = target.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view port = target.substr(colon + 1);
  if (!AllDigits(port) || port.size() > 5) return false;
  const int number = std::stoi(std::string(port));
  return number >= 1 && number <= 65535;
}

}  // namespace

bool IsKissDevice(std::string_view device) {
  return StartsWith(device, kTcpPrefix) || StartsWith(device, kSerialPrefix);
}

bool ParseKissDevice(std::string_view device, KissDevice* out, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  KissDevice parsed;
  if (StartsWith(device, kTcpPrefix)) {
    parsed.tcp = true;
    parsed.target = std::string(device.substr(kTcpPrefix.size()));
    if (!HostAndPort(parsed.target)) return fail("kiss-tcp: needs HOST:PORT, a port from 1 to 65535");
  } else if (StartsWith(device, kSerialPrefix)) {
    std::string_view rest = device.substr(kSerialPrefix.size());
    // The speed follows the last "@" when only digits follow it, so that a
    // device path may hold an "@" of its own.
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos && AllDigits(rest.substr(at + 1))) {
      const std::string_view digits = rest.substr(at + 1);
      if (digits.size() > 7) return fail("baud rate " + std::string(digits) + " is not supported");
      parsed.baud = std::stoi(std::string(digits));
      if (BaudConstant(parsed.baud) == 0) return fail("baud rate " + std::string(digits) + " is not supported");
      rest = rest.substr(0, at);
    } else if (at != std::string_view::npos && at + 1 == rest.size()) {
      return fail("no baud rate after @");
    }
    parsed.target = std::string(rest);
    if (parsed.target.empty()) return fail("kiss: needs a serial device");
  } else {
    return fail("not a KISS device (kiss-tcp:HOST:PORT or kiss:DEVICE[@BAUD])");
  }
  *out = std::move(parsed);
  return true;
}

FrameLink::FrameLink(std::string name, std::unique_ptr<Link> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

void FrameLink::NoteConnection() {
  const bool up = bytes_->IsUp();
  // Whatever part of a frame came before the peer went away cannot be
  // finished by what a new connection sends.
  if (up && !was_up_) {
    deframer_.Reset();
    ++reconnections_;
  }
  was_up_ = up;
}

int FrameLink::BytesWaiting() {
  const int waiting = bytes_->BytesWaiting();
  NoteConnection();
  return waiting;
}

std::vector<std::string> FrameLink::ReadFrames() {
  std::vector<std::string> frames;
  const std::string bytes = bytes_->ReadAll();
  deframer_.Feed(bytes, &frames);
  NoteConnection();
  return frames;
}

bool FrameLink::WriteFrame(std::string_view ax25) { return WriteKiss(kiss::DataFrame(ax25)); }

bool FrameLink::WriteKiss(std::string_view kiss_frame) {
  const bool ok = bytes_->Write(kiss_frame);
  NoteConnection();
  return ok;
}

std::unique_ptr<FrameLink> OpenKissLink(const std::string& device, std::string* error) {
  KissDevice parsed;
  std::string why;
  if (!ParseKissDevice(device, &parsed, &why)) {
    if (error) *error = device + ": " + why;
    return nullptr;
  }
  std::unique_ptr<Link> bytes =
      parsed.tcp ? OpenTcpLink("tcp:" + parsed.target, error) : OpenSerialLink(parsed.target, parsed.baud, error);
  if (!bytes) {
    if (error) *error = device + " (" + *error + ")";
    return nullptr;
  }
  return std::make_unique<FrameLink>(device, std::move(bytes));
}

}  // namespace zolt

namespace zolt {

KissRadio::KissRadio(std::unique_ptr<FrameLink> frames) : frames_(std::move(frames)) {
  reconnections_seen_ = frames_->Reconnections();
}

void KissRadio::Tell(AirEvent::Kind kind, std::string ax25, std::string reason) {
  if (!observer) return;
  AirEvent event;
  event.kind = kind;
  event.ax25 = std::move(ax25);
  event.reason = std::move(reason);
  observer(event);
}

void KissRadio::Send(const ax25::Frame& frame) {
  std::string bytes = ax25::Encode(frame);
  if (!frames_->IsUp()) {
    // The modem is away: the frame is lost, as on a radio switched off.
    send_failed_ = true;
    Tell(AirEvent::kDropped, std::move(bytes), "not sent: the modem is not there");
    return;
  }
  // A link whose queue is full or stuck takes the frame and gives up the
  // oldest one it had not sent yet.
  const bool room = frames_->WriteFrame(bytes);
  if (!frames_->IsUp()) {
    send_failed_ = true;
    Tell(AirEvent::kDropped, std::move(bytes), "not sent: the modem went away");
    return;
  }
  Tell(AirEvent::kSent, std::move(bytes));
  if (!room) {
    send_failed_ = true;
    Tell(AirEvent::kDropped, {}, "an older frame not sent: the modem is not taking them");
  }
}

void KissRadio::SendModemSettings() {
  if (keying_delay_ < 0 || !frames_->IsUp()) return;
  frames_->WriteKiss(kiss::TxDelayFrame(keying_delay_));
  // D-3: PERSIST 63 with each TXDELAY, as a TNC-2 has no such setting.
  frames_->WriteKiss(kiss::PersistFrame(kKissPersistence));
}

void KissRadio::KeyingDelay(int tens_of_ms) {
  keying_delay_ = std::clamp(tens_of_ms, 0, 255);
  SendModemSettings();
}

std::vector<ax25::Frame> KissRadio::Receive() {
  std::vector<ax25::Frame> heard;
  const int waiting = frames_->BytesWaiting();
  if (frames_->Reconnections() != reconnections_seen_) {
    reconnections_seen_ = frames_->Reconnections();
    // D-3: a modem back from going down gets its TXDELAY and PERSIST again, not the initialisation list.
    SendModemSettings();
  }
  if (waiting <= 0 && frames_->IsUp()) return heard;
  for (const std::string& bytes : frames_->ReadFrames()) {
    ax25::Frame frame;
    std::string why;
    if (!ax25::Decode(bytes, &frame, &why)) {
      ++undecoded_;
      Tell(AirEvent::kDropped, bytes, why);
      continue;
    }
    Tell(AirEvent::kHeard, bytes);
    heard.push_back(std::move(frame));
  }
  for (; framing_drops_seen_ < frames_->Dropped(); ++framing_drops_seen_) Tell(AirEvent::kDropped, {}, "KISS framing");
  return heard;
}

bool KissRadio::TakeSendsOk() {
  const bool failed = send_failed_;
  send_failed_ = false;
  return !failed;
}

KissTncLink::KissTncLink(std::unique_ptr<FrameLink> frames, std::function<double()> clock)
    : radio_(std::move(frames)), clock_(std::move(clock)) {
  layer_.AttachRadio(&radio_);
}

KissTncLink::~KissTncLink() { layer_.AttachRadio(nullptr); }

void KissTncLink::Pump() {
  const double now = clock_();
  // While a read's worth of what the layer printed waits for the program,
  // the frames stay with the modem's link (and a fast modem is held back
  // by it), so that what waits here stays bounded.
  if (output_.size() < kReadSlice)
    for (const ax25::Frame& frame : radio_.Receive()) layer_.HearFrame(frame, now);
  layer_.Tick(now);
  output_ += layer_.TakeOutput();
}

int KissTncLink::BytesWaiting() {
  Pump();
  return static_cast<int>(std::min<size_t>(output_.size(), std::numeric_limits<int>::max()));
}

std::string KissTncLink::ReadAll() {
  Pump();
  return TakeReadSlice(&output_);
}

bool KissTncLink::Write(std::string_view bytes) {
  radio_.TakeSendsOk();
  layer_.FromHost(bytes);
  output_ += layer_.TakeOutput();
  return radio_.TakeSendsOk();
}

std::unique_ptr<KissTncLink> OpenKissTncLink(const std::string& device, std::function<double()> clock,
                                             std::string* error) {
  std::unique_ptr<FrameLink> frames = OpenKissLink(device, error);
  if (!frames) return nullptr;
  return std::make_unique<KissTncLink>(std::move(frames), std::move(clock));
}

}  // namespace zolt
