// gpsd through its client library: gps_open, gps_stream and gps_read speak
// the daemon's protocol; ZOLT only looks at the fixes it fills in.
#include <fcntl.h>
#include <gps.h>

#include <cmath>

#include "platform/gps_link.h"

namespace zolt {
namespace {

constexpr double kReopenInterval = 1.0;
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
// Reports taken in one read at most, so that a flood cannot hold the program.
constexpr int kReportsPerRead = 64;

class GpsdLink : public GpsLink {
 public:
  GpsdLink(const GpsDevice& device, std::function<double()> clock)
      : name_("gpsd:" + device.host + ":" + device.port), host_(device.host), port_(device.port),
        clock_(std::move(clock)) {
    TryOpen();
  }
  ~GpsdLink() override { Close(); }

  void Read(std::vector<GpsReading>* out) override {
    if (!open_) {
      if (clock_() - last_attempt_ >= kReopenInterval) TryOpen();
      if (!open_) return;
    }
    for (int i = 0; i < kReportsPerRead && gps_waiting(&data_, 0); ++i) {
      const int n = gps_read(&data_, nullptr, 0);
      if (n < 0) {
        // gpsd has gone (stopped, restarted): tried again in a second.
        Close();
        last_attempt_ = clock_();
        return;
      }
      if (n == 0) return;
      Take(out);
    }
  }

  bool IsUp() const override { return open_; }
  unsigned Opens() const override { return opens_; }
  const std::string& Name() const override { return name_; }
  const GpsCounts& Counts() const override { return counts_; }

 private:
  void Take(std::vector<GpsReading>* out) {
    const gps_mask_t set = data_.set;
    if (!(set & (LATLON_SET | MODE_SET))) {
      ++counts_.unused;
      return;
    }
    const gps_fix_t& fix = data_.fix;
    if (fix.mode < MODE_2D || !(set & LATLON_SET) || !std::isfinite(fix.latitude) || !std::isfinite(fix.longitude) ||
        std::fabs(fix.latitude) > 90 || std::fabs(fix.longitude) > 180) {
      ++counts_.no_fix;
      return;
    }
    GpsReading r;
    r.kind = GpsReading::Kind::kFix;
    r.lat_minutes = fix.latitude * 60;
    r.lon_minutes = fix.longitude * 60;
    if ((set & TIME_SET) && fix.time.tv_sec > 0) {
      r.has_date = true;
      r.day = static_cast<int64_t>(fix.time.tv_sec / 86400);
      r.seconds = static_cast<double>(fix.time.tv_sec % 86400) + static_cast<double>(fix.time.tv_nsec) / 1e9;
    } else {
      r.has_time = false;
    }
    r.has_course = (set & TRACK_SET) && std::isfinite(fix.track);
    if (r.has_course) r.course = fix.track;
    r.has_speed = (set & SPEED_SET) && std::isfinite(fix.speed) && fix.speed >= 0;
    if (r.has_speed) r.knots = fix.speed * kKnotsPerMetreSecond;
    ++counts_.readings;
    out->push_back(r);
  }

  void TryOpen() {
    last_attempt_ = clock_();
    data_ = gps_data_t{};
    if (gps_open(host_.c_str(), port_.c_str(), &data_) != 0) return;
    // Reads never wait: a report half arrived is finished at the next read.
    const int flags = fcntl(data_.gps_fd, F_GETFL);
    if (flags >= 0) fcntl(data_.gps_fd, F_SETFL, flags | O_NONBLOCK);
    if (gps_stream(&data_, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
      gps_close(&data_);
      return;
    }
    open_ = true;
    ++opens_;
  }

  // Closing the socket is gpsd's sign that the client has gone; nothing is
  // written to it, which would raise SIGPIPE were gpsd already gone.
  void Close() {
    if (!open_) return;
    gps_close(&data_);
    open_ = false;
  }

  std::string name_, host_, port_;
  std::function<double()> clock_;
  gps_data_t data_{};
  bool open_ = false;
  unsigned opens_ = 0;
  double last_attempt_ = 0;
  GpsCounts counts_;
};

}  // namespace

bool HaveGpsd() { return true; }

std::unique_ptr<GpsLink> OpenGpsdLink(const GpsDevice& device, std::function<double()> clock, std::string*) {
  return std::make_unique<GpsdLink>(device, std::move(clock));
}

}  // namespace zolt
