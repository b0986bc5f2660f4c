// Any bytes from the operator's GPS receiver, read through the NMEA
// receiver's source and the own-position step as the main loop reads them:
// nothing reads or writes outside a record, the line cutter holds no more
// than a line, and every fix written keeps the own record's fixed columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/stations/station_app.h"
#include "station_rig.h"
#include "platform/links/gps_link.h"
#include "stations/gps_fix.h"
#include "stations/lists.h"
#include "text/text.h"

using zolt::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolt::testing::StationApp& s = zolt::fuzz::StationRig("gps");
  if (!s.ok) std::abort();
  s.Reset();
  zolt::State& st = s.st;
  std::unique_ptr<zolt::InjectLink> receiver = zolt::OpenSilentLink("receiver");
  zolt::InjectLink* raw = receiver.get();
  double now = 0;
  std::unique_ptr<zolt::GpsLink> gps = zolt::OpenNmeaGps(
      "receiver", [&] { return std::move(receiver); }, [&] { return now; });
  s.app.gps = zolt::App::Gps{};
  s.app.gps.link = gps.get();
  s.app.gps.opens_seen = gps->Opens();
  st.SatnavSeen = false;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // In pieces, a second apart, so that fixes are written between them.
  for (size_t start = 0; start < bytes.size(); start += 97) {
    raw->Inject(bytes.substr(start, 97));
    s.Advance(1);
    now += 1;
    zolt::GpsStep(s.app);
    const zolt::Record80& own = st.PositList[0];
    Check(own.str().size() == 80);
    if (st.SatnavSeen) {
      Check(own.Cols(1, 10) == "N0CALL    " && own.At(18) == '+');
      Check(own.At(25) == '/' && own.At(34) == '/' && own.At(44) == '/' && own.At(48) == '/');
      Check(own.Cols(52, 59) == "/GPS Fix");
      Check(zolt::AllDigits(own.Cols(26, 29)) && zolt::AllDigits(own.Cols(35, 39)));
      Check(zolt::AllDigits(own.Cols(45, 47)) && zolt::AllDigits(own.Cols(49, 51)));
      Check(own.At(33) == 'N' || own.At(33) == 'S');
      Check(own.At(43) == 'E' || own.At(43) == 'W');
    }
  }
  s.app.gps = zolt::App::Gps{};
  return 0;
}
