// gpsd through its client library: gps_open, gps_stream and gps_read speak
// the daemon's protocol; ZOLT only looks at the fixes it fills in.
#include <fcntl.h>
#include <gps.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/links/gps_link.h"

namespace zolt {
namespace {

constexpr double kReopenInterval = 1.0;
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
// Reports taken in one read at most, so that a flood cannot hold the
// program; enough for what gpsd has queued while a prompt held the program
// for minutes to be read at once, so that the own record never lags behind.
constexpr int kReportsPerRead = 4096;

// One connection to gpsd, made on a thread of its own: gps_open connects
// and waits for gpsd's greeting, which for a machine that does not answer
// takes as long as the network gives up after, and the program must not
// stop meanwhile. A connection the link no longer wants when it is made
// is closed by the thread that made it.
struct Connection {
  gps_data_t data{};
  std::mutex mutex;
  bool done = false;       // the attempt has ended
  bool ok = false;         // and gave a watched connection
  bool abandoned = false;  // the link has gone
};

void Connect(const std::shared_ptr<Connection>& c, const std::string& host, const std::string& port) {
  bool ok = gps_open(host.c_str(), port.c_str(), &c->data) == 0;
  if (ok) {
    // Reads never wait: a report half arrived is finished at the next read.
    const int flags = fcntl(c->data.gps_fd, F_GETFL);
    if (flags >= 0) fcntl(c->data.gps_fd, F_SETFL, flags | O_NONBLOCK);
    if (gps_stream(&c->data, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
      gps_close(&c->data);
      ok = false;
    }
  }
  std::lock_guard<std::mutex> lock(c->mutex);
  c->done = true;
  c->ok = ok;
  if (c->abandoned && ok) gps_close(&c->data);
}

class GpsdLink : public GpsLink {
 public:
  GpsdLink(const GpsDevice& device, std::function<double()> clock)
      : name_("gpsd:" + device.host + ":" + device.port),
        host_(device.host),
        port_(device.port),
        clock_(std::move(clock)) {
    StartAttempt();
  }
  ~GpsdLink() override {
    Close();
    if (attempt_) {
      std::lock_guard<std::mutex> lock(attempt_->mutex);
      if (attempt_->done && attempt_->ok) gps_close(&attempt_->data);
      attempt_->abandoned = true;
    }
  }

  void Read(std::vector<GpsReading>* out) override {
    if (!open_) {
      TakeAttempt();
      if (!open_) {
        if (!attempt_ && clock_() - last_attempt_ >= kReopenInterval) StartAttempt();
        return;
      }
    }
    gps_data_t* data = &open_->data;
    for (int i = 0; i < kReportsPerRead && gps_waiting(data, 0); ++i) {
      const int n = gps_read(data, nullptr, 0);
      if (n < 0) {
        // gpsd has gone (stopped, restarted): tried again in a second.
        Close();
        last_attempt_ = clock_();
        return;
      }
      if (n == 0) return;
      Take(*data, out);
    }
  }

  bool IsUp() const override { return open_ != nullptr; }
  unsigned Opens() const override { return opens_; }
  const std::string& Name() const override { return name_; }
  const GpsCounts& Counts() const override { return counts_; }

 private:
  void Take(const gps_data_t& data, std::vector<GpsReading>* out) {
    const gps_mask_t set = data.set;
    if (!(set & (LATLON_SET | MODE_SET))) {
      ++counts_.unused;
      return;
    }
    const gps_fix_t& fix = data.fix;
    // D-78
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

  void StartAttempt() {
    last_attempt_ = clock_();
    attempt_ = std::make_shared<Connection>();
    std::thread([c = attempt_, host = host_, port = port_] { Connect(c, host, port); }).detach();
  }

  // The attempt's outcome, once it has one.
  void TakeAttempt() {
    if (!attempt_) return;
    {
      std::lock_guard<std::mutex> lock(attempt_->mutex);
      if (!attempt_->done) return;
      if (attempt_->ok) {
        open_ = attempt_;
        ++opens_;
      }
    }
    attempt_.reset();
    last_attempt_ = clock_();
  }

  // Closing the socket is gpsd's sign that the client has gone; nothing is
  // written to it, which would raise SIGPIPE were gpsd already gone.
  void Close() {
    if (!open_) return;
    gps_close(&open_->data);
    open_.reset();
  }

  std::string name_, host_, port_;
  std::function<double()> clock_;
  std::shared_ptr<Connection> attempt_;  // a connection being made
  std::shared_ptr<Connection> open_;     // the connection in use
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
