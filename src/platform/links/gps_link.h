// The operator's GPS: an NMEA receiver on a serial port, or gpsd, the GPS
// daemon that owns the receiver on most Linux desktops. Opened from a
// device text (zolt --gps):
//   /dev/ttyUSB0, /dev/ttyACM0 ...   an NMEA receiver, 4800 baud
//   DEVICE@BAUD                      the same at another speed (9600 ...)
//   gpsd, gpsd:HOST, gpsd:HOST:PORT  gpsd (localhost, port 2947 by default),
//                                    read through its client library libgps
// A source that goes away (the receiver unplugged, gpsd stopped) stays an
// object: it reports itself down and tries to come back once a second,
// whenever it is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/links/link.h"
#include "platform/links/nmea.h"

namespace zolt {

// What a source has been given, for the figures a test or the operator
// wants: sentences (or gpsd reports) read, and why the others gave nothing.
struct GpsCounts {
  size_t readings = 0;  // fixes and courses handed on
  size_t no_fix = 0;    // status V, quality 0, gpsd mode below 2
  size_t bad = 0;       // bad checksums, lines dropped as too long or unclean
  size_t unused = 0;    // other sentences and reports
};

class GpsLink {
 public:
  virtual ~GpsLink() = default;
  // Appends the readings that arrived since the last call; reading is also
  // where a source that is down tries to come back.
  virtual void Read(std::vector<GpsReading>* out) = 0;
  virtual bool IsUp() const = 0;
  // How often the source has been opened: 1, one more each time it came back.
  virtual unsigned Opens() const = 0;
  virtual const std::string& Name() const = 0;
  virtual const GpsCounts& Counts() const = 0;
};

// A GPS device text taken apart. False, with the reason, when it is not one.
struct GpsDevice {
  bool gpsd = false;
  std::string path;  // the serial device
  int baud = 4800;
  std::string host = "localhost";
  std::string port = "2947";
};
bool ParseGpsDevice(const std::string& text, GpsDevice* device, std::string* why);

// An NMEA receiver behind any byte link; `open` makes the link, and is asked
// again (once a second) while it gives none. `clock` gives monotonic seconds.
std::unique_ptr<GpsLink> OpenNmeaGps(std::string name, std::function<std::unique_ptr<Link>()> open,
                                     std::function<double()> clock);

// gpsd through libgps; nullptr, and *why, when ZOLT was built without it.
std::unique_ptr<GpsLink> OpenGpsdLink(const GpsDevice& device, std::function<double()> clock, std::string* why);
// True when ZOLT was built with libgps.
bool HaveGpsd();

// Opens a parsed device text: a serial NMEA receiver or gpsd. A device that
// is not there yet is no failure: the source is down and keeps trying.
std::unique_ptr<GpsLink> OpenGpsLink(const std::string& text, std::function<double()> clock, std::string* why);

}  // namespace zolt
