// A link to an outside device: the TNC on COM1 or COM2, the navigation
// receiver on COM2. Opened from a device text:
//   /dev/ttyUSB0, /dev/pts/3 ...  a serial device through termios at the given
//                                 speed, 8 data bits, no parity, 1 stop bit,
//                                 raw, CLOCAL, no flow control
//   tcp:HOST:PORT                 a TCP connection to a networked TNC
//   sim                           the built-in TNC simulator
//   kiss-tcp:HOST:PORT, kiss:DEVICE[@BAUD]
//                                 a KISS modem or TNC behind the TNC-2
//                                 command layer (platform/links/kiss_link.h)
// A link that drops (an adaptor unplugged, the peer gone) stays an object:
// it reports itself down, drops what is written meanwhile, and reopens
// itself when the device comes back (only when asked for its bytes, never
// while writing, so that the program sees the new device before it sends).
//
// Writing never waits: what the device does not take at once goes to a
// bounded send queue, handed on as the device accepts it (Drain, which the
// wait service calls when the device has room). A queue that stays full, or
// that the device has taken nothing from for a while, makes Write fail and
// drops the oldest unsent text to make room; the link counts those.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolt {

class Link {
 public:
  virtual ~Link() = default;
  // Bytes that can be read now without waiting. Also where a dropped link
  // tries to reopen itself (at most once a second).
  virtual int BytesWaiting() = 0;
  // The bytes waiting, possibly none, at most kReadSlice of them: a sender
  // faster than the program leaves the rest with the device (the kernel's
  // buffer, a TCP window that closes), so that what the program holds stays
  // bounded and each read takes a bounded time.
  // D-31: at most 16 KB a read; the rest stays with the device.
  static constexpr size_t kReadSlice = 16 * 1024;
  virtual std::string ReadAll() = 0;
  // What ReadAll gives, into *out (replacing what it held), so that a
  // reader taking a line at a time keeps one buffer from read to read.
  virtual void ReadInto(std::string* out) { *out = ReadAll(); }
  // Writes all of `bytes`; false when the device failed (error 57).
  virtual bool Write(std::string_view bytes) = 0;
  // False while the device is gone.
  virtual bool IsUp() const = 0;
  // The device text it was opened from.
  virtual const std::string& Name() const = 0;
  // A descriptor that becomes readable when bytes arrive (for the wait
  // service), or -1 when the link has none (the simulator).
  virtual int PollFd() const { return -1; }
  // How often the device has been opened: 1, and one more each time it
  // came back after going down.
  virtual unsigned Opens() const { return 1; }
  // Why the link went down ("" while it is up).
  virtual std::string DownReason() const { return {}; }
  // Bytes written and not yet taken by the device; texts dropped unsent.
  virtual size_t Unsent() const { return 0; }
  virtual size_t DroppedTexts() const { return 0; }
  // Hands the device as much of the queue as it takes now, never waiting.
  virtual void Drain() {}
  // Monotonic time (seconds) at which the far side next does something by
  // itself (a simulated station's line, a TNC's own beacon), so that a wait
  // can end then; infinity when nothing is planned.
  virtual double NextEventTime() const { return std::numeric_limits<double>::infinity(); }
};

// Up to Link::kReadSlice bytes from the front of `pending`, taken out of it.
std::string TakeReadSlice(std::string* pending);
// The same into *out, `pending` keeping its room for the next bytes.
void TakeReadSliceInto(std::string* pending, std::string* out);

// The send queue of a link: texts in the order written, the first perhaps
// partly sent. `write` gives the device bytes and returns how many it took
// (0 when full, -1 when it failed).
class SendQueue {
 public:
  // The queue holds at most this many bytes.
  // D-13: a write never waits; past 16 KB, or stuck 2 s, the oldest text not yet begun is dropped.
  static constexpr size_t kLimit = 16 * 1024;
  // A queue the device has taken nothing from for this long is stuck.
  static constexpr double kStuckAfter = 2.0;

  // Adds a text; false when room had to be made (the queue full, or stuck
  // since `now` - kStuckAfter), the oldest unsent texts then dropped.
  bool Add(std::string_view text, double now);
  // Gives the device what it takes; false when the device failed.
  template <typename WriteFn>
  bool Drain(WriteFn write, double now) {
    while (!texts_.empty()) {
      std::string& front = texts_.front();
      const long n = write(front.data() + sent_, front.size() - sent_);
      if (n < 0) return false;
      if (n == 0) return true;
      sent_ += static_cast<size_t>(n);
      bytes_ -= static_cast<size_t>(n);
      progress_ = now;
      if (sent_ == front.size()) {
        texts_.erase(texts_.begin());
        sent_ = 0;
      }
    }
    progress_ = now;
    return true;
  }
  size_t Bytes() const { return bytes_; }
  size_t Dropped() const { return dropped_; }
  void Clear();

 private:
  std::vector<std::string> texts_;
  size_t sent_ = 0;  // bytes of the first text already taken
  size_t bytes_ = 0;
  size_t dropped_ = 0;
  double progress_ = 0;  // when the device last took bytes, or the queue was empty
};

namespace tnc2 {
class Tnc;
class Channel;
struct Pace;
}  // namespace tnc2

// A link whose far side is inside the program: the built-in TNC simulator,
// or (for the scenario runner) a silent device that prints only what it is
// given.
class InjectLink : public Link {
 public:
  // The device prints these bytes (they become readable at once).
  virtual void Inject(std::string_view bytes) = 0;
  // The simulator behind the link, or nullptr for a silent device.
  virtual tnc2::Tnc* Simulator() = 0;
  double NextEventTime() const override = 0;
};

// `clock` gives monotonic seconds (real or simulated); `scenario` is a file
// of timed monitor lines for the simulator to print ("" for none). `channel`
// lets several simulated TNCs share the air. `local_time` gives the date and
// time the scenario's reports are stamped with, as LocalEpochSeconds counts
// them (the machine's own local time when not given). `pace` is how fast the
// simulated TNC works (tnc2/tnc2.h; fast when not given).
std::unique_ptr<InjectLink> OpenSimLink(std::function<double()> clock, const std::string& scenario,
                                        tnc2::Channel* channel, std::string* error,
                                        std::function<double()> local_time = nullptr);
std::unique_ptr<InjectLink> OpenSimLink(std::function<double()> clock, const std::string& scenario,
                                        tnc2::Channel* channel, std::string* error,
                                        std::function<double()> local_time, const tnc2::Pace& pace);
std::unique_ptr<InjectLink> OpenSilentLink(const std::string& name);

// Opens a device text: "sim" (or "sim:FILE", the simulator playing the
// scenario FILE), "tcp:HOST:PORT", a KISS device text or a serial device
// path. `baud` is the serial speed; a KISS device carries its own.
std::unique_ptr<Link> OpenLink(const std::string& device, int baud, std::function<double()> clock, std::string* error,
                               std::function<double()> local_time = nullptr);

// A local date ("mm-dd-yyyy") and time of day as seconds since 1970-01-01
// 00:00:00 counted in local time, so that a simulated clock can stamp
// the simulator's reports with its own date and time.
double LocalEpochSeconds(const std::string& date_mm_dd_yyyy, double seconds_since_midnight);

// Opens a device text as above. On failure returns nullptr and puts the
// reason in *error.
std::unique_ptr<Link> OpenSerialLink(const std::string& device, int baud, std::string* error);
std::unique_ptr<Link> OpenTcpLink(const std::string& host_port, std::string* error);

// termios speed constant for a baud rate; 0 when the rate is not one the
// serial driver knows.
unsigned BaudConstant(int baud);

}  // namespace zolt
