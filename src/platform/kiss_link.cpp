#include "platform/kiss_link.h"

#include <algorithm>

#include "text/text.h"

namespace zolt {
namespace {

constexpr std::string_view kTcpPrefix = "kiss-tcp:";
constexpr std::string_view kSerialPrefix = "kiss:";

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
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
    if (parsed.target.empty()) return fail("kiss-tcp: needs HOST:PORT");
  } else if (StartsWith(device, kSerialPrefix)) {
    std::string_view rest = device.substr(kSerialPrefix.size());
    // The speed follows the last "@" when only digits follow it, so that a
    // device path may hold an "@" of its own.
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos && AllDigits(rest.substr(at + 1))) {
      const std::string_view digits = rest.substr(at + 1);
      if (digits.size() > 7) return fail("baud rate " + std::string(digits) + " is not supported");
      parsed.baud = std::stoi(std::string(digits));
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
