// Digipeating as a TNC-2 does it with DIGIPEAT on: a heard UI frame whose
// next digipeater not yet repeated is this station (MYCALL, or MYALIAS, RELAY
// by ZOLT's initialisation) is sent again with that digipeater's
// has-been-repeated bit set. The same frame heard again within 30 seconds of
// its repeat is not repeated again.
#pragma once

#include <string>
#include <vector>

#include "tnc/ax25.h"

namespace zolt::ax25 {

class Digipeater {
 public:
  static constexpr double kDuplicateSeconds = 30;

  // Whether to repeat `heard`, heard at `now` (seconds on any steady clock);
  // when so, *out is the frame to send. An alias whose call is empty matches
  // nothing. Calls match with their SSIDs (RELAY is RELAY-0).
  bool Repeat(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out);

 private:
  struct Sent {
    std::string key;
    double time;
  };
  std::vector<Sent> recent_;
};

}  // namespace zolt::ax25
