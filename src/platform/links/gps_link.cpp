#include "platform/links/gps_link.h"

#include "text/text.h"

namespace zolt {
namespace {

constexpr double kReopenInterval = 1.0;

class NmeaGps : public GpsLink {
 public:
  NmeaGps(std::string name, std::function<std::unique_ptr<Link>()> open, std::function<double()> clock)
      : name_(std::move(name)), open_(std::move(open)), clock_(std::move(clock)) {
    TryOpen();
  }

  void Read(std::vector<GpsReading>* out) override {
    if (!link_) {
      if (clock_() - last_attempt_ >= kReopenInterval) TryOpen();
      if (!link_) return;
    }
    // The link reopens itself when asked for its bytes; a line begun on the
    // device that went is no line.
    const bool was_up = link_->IsUp();
    if (link_->BytesWaiting() <= 0) {
      if (!link_->IsUp()) lines_.Reset();
      return;
    }
    if (!was_up) lines_.Reset();
    const size_t dropped = lines_.Dropped();
    lines_.Add(link_->ReadAll(), [&](std::string_view line) {
      GpsReading reading;
      switch (DecodeNmea(line, &reading)) {
        case NmeaResult::kReading:
          ++counts_.readings;
          out->push_back(reading);
          break;
        case NmeaResult::kNoFix:
          ++counts_.no_fix;
          break;
        case NmeaResult::kBadChecksum:
          ++counts_.bad;
          break;
        case NmeaResult::kUnused:
          ++counts_.unused;
          break;
      }
    });
    counts_.bad += lines_.Dropped() - dropped;
    if (!link_->IsUp()) lines_.Reset();
  }

  bool IsUp() const override { return link_ && link_->IsUp(); }
  unsigned Opens() const override { return link_ ? first_opens_ + link_->Opens() - 1 : first_opens_; }
  const std::string& Name() const override { return name_; }
  const GpsCounts& Counts() const override { return counts_; }

 private:
  void TryOpen() {
    last_attempt_ = clock_();
    link_ = open_();
    if (link_) ++first_opens_;
  }

  std::string name_;
  std::function<std::unique_ptr<Link>()> open_;
  std::function<double()> clock_;
  std::unique_ptr<Link> link_;
  unsigned first_opens_ = 0;
  double last_attempt_ = 0;
  NmeaLines lines_;
  GpsCounts counts_;
};

}  // namespace

bool ParseGpsDevice(const std::string& text, GpsDevice* device, std::string* why) {
  GpsDevice d;
  if (text == "gpsd" || StartsWith(text, "gpsd:")) {
    d.gpsd = true;
    const std::string rest = text.size() > 5 ? text.substr(5) : std::string();
    const size_t colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    if (!host.empty()) d.host = host;
    if (colon != std::string::npos) {
      if (!AllDigits(port) || port.size() > 5 || std::stol(port) < 1 || std::stol(port) > 65535) {
        *why = "the port of gpsd:HOST:PORT must be a number from 1 to 65535";
        return false;
      }
      d.port = port;
    }
    *device = d;
    return true;
  }
  const size_t at = text.rfind('@');
  d.path = at == std::string::npos ? text : text.substr(0, at);
  if (at != std::string::npos) {
    const std::string baud = text.substr(at + 1);
    if (!AllDigits(baud) || baud.size() > 7 || BaudConstant(std::stoi(baud)) == 0) {
      *why = "the baud rate after @ is not one a serial port takes (4800, 9600, 38400 ...)";
      return false;
    }
    d.baud = std::stoi(baud);
  }
  if (d.path.empty()) {
    *why = "a serial device (/dev/ttyUSB0) or gpsd[:HOST[:PORT]] is needed";
    return false;
  }
  *device = d;
  return true;
}

std::unique_ptr<GpsLink> OpenNmeaGps(std::string name, std::function<std::unique_ptr<Link>()> open,
                                     std::function<double()> clock) {
  return std::make_unique<NmeaGps>(std::move(name), std::move(open), std::move(clock));
}

std::unique_ptr<GpsLink> OpenGpsLink(const std::string& text, std::function<double()> clock, std::string* why) {
  GpsDevice device;
  if (!ParseGpsDevice(text, &device, why)) return nullptr;
  if (device.gpsd) return OpenGpsdLink(device, std::move(clock), why);
  return OpenNmeaGps(
      text, [device] { return OpenSerialLink(device.path, device.baud, nullptr); }, std::move(clock));
}

#ifndef ZOLT_HAVE_LIBGPS
bool HaveGpsd() { return false; }

std::unique_ptr<GpsLink> OpenGpsdLink(const GpsDevice&, std::function<double()>, std::string* why) {
  *why = "this zolt was built without libgps (install libgps-dev and build it again)";
  return nullptr;
}
#endif

}  // namespace zolt
