// A link to an outside device: the TNC on COM1 or COM2, the navigation
// receiver on COM2. Opened from a device text:
//   /dev/ttyUSB0, /dev/pts/3 ...  a serial device through termios at the given
//                                 speed, 8 data bits, no parity, 1 stop bit,
//                                 raw, CLOCAL, no flow control
//   tcp:HOST:PORT                 a TCP connection to a networked TNC
//   sim                           the built-in TNC simulator
// A link that drops (an adaptor unplugged, the peer gone) stays an object:
// it reports itself down, drops what is written meanwhile, and reopens
// itself when the device comes back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zolt {

class Link {
 public:
  virtual ~Link() = default;
  // Bytes that can be read now without waiting. Also where a dropped link
  // tries to reopen itself (at most once a second).
  virtual int BytesWaiting() = 0;
  // Every byte waiting, possibly none.
  virtual std::string ReadAll() = 0;
  // Writes all of `bytes`; false when the device failed (error 57).
  virtual bool Write(std::string_view bytes) = 0;
  // False while the device is gone.
  virtual bool IsUp() const = 0;
  // The device text it was opened from.
  virtual const std::string& Name() const = 0;
  // A descriptor that becomes readable when bytes arrive (for the wait
  // service), or -1 when the link has none (the simulator).
  virtual int PollFd() const { return -1; }
};

namespace tncsim {
class Tnc;
class Channel;
}  // namespace tncsim

// A link whose far side is inside the program: the built-in TNC simulator,
// or (for the scenario runner) a silent device that prints only what it is
// given.
class InjectLink : public Link {
 public:
  // The device prints these bytes (they become readable at once).
  virtual void Inject(std::string_view bytes) = 0;
  // The simulator behind the link, or nullptr for a silent device.
  virtual tncsim::Tnc* Simulator() = 0;
  // Monotonic time (seconds) at which the far side next prints something by
  // itself (a timed monitor line), or infinity when nothing is planned.
  virtual double NextEventTime() const = 0;
};

// `clock` gives monotonic seconds (real or simulated); `scenario` is a file
// of timed monitor lines for the simulator to print ("" for none). `channel`
// lets several simulated TNCs share the air. `local_time` gives the date and
// time the scenario's reports are stamped with, as LocalEpochSeconds counts
// them (the machine's own local time when not given).
std::unique_ptr<InjectLink> OpenSimLink(std::function<double()> clock, const std::string& scenario,
                                        tncsim::Channel* channel, std::string* error,
                                        std::function<double()> local_time = nullptr);
std::unique_ptr<InjectLink> OpenSilentLink(const std::string& name);

// Opens a device text: "sim" (or "sim:FILE", the simulator playing the
// scenario FILE), "tcp:HOST:PORT" or a serial device path.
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
