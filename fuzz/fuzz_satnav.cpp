// Any bytes from the SATNAV receiver, taken as the main loop takes them (a
// line up to each carriage return) through the SATNAV handler, with an
// hourly step now and then: nothing reads or writes outside a record, and
// the own record keeps its fixed columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/stations/station_app.h"
#include "station_rig.h"
#include "stations/lists.h"
#include "stations/navigation.h"
#include "text/text.h"

using zolt::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolt::testing::StationApp& s = zolt::fuzz::StationRig("satnav");
  if (!s.ok) std::abort();
  s.Reset();
  zolt::State& st = s.st;
  st.SatnavPort = true;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int lines = 0;
  while (start <= bytes.size()) {
    size_t cr = bytes.find('\r', start);
    if (cr == std::string::npos) cr = bytes.size();
    zolt::SatnavHandler(s.app, bytes.substr(start, cr - start));
    const zolt::Record80& own = st.PositList[0];
    Check(own.str().size() == 80);
    Check(zolt::Length(st.SatnavLatText) == 9 && zolt::Length(st.SatnavLonText) == 10);
    if (st.SatnavSeen) {
      Check(own.Cols(1, 10) == "N0CALL    " && own.At(18) == '+');
      Check(own.At(25) == '/' && own.At(34) == '/' && own.At(44) == '/' && own.At(48) == '/');
      Check(own.Cols(52, 62) == "/SATNAV Fix");
    }
    if (++lines % 8 == 0) {
      st.HourNumber = (st.HourNumber + 1) % 24;
      zolt::HourlyStep(s.app);
    }
    start = cr + 1;
  }
  return 0;
}
