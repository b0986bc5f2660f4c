// Digipeating as a TNC-2 does it with DIGIPEAT on: a heard UI frame whose
// next digipeater not yet repeated is this station (MYCALL, or MYALIAS, RELAY
// by ZOLT's initialisation) is sent again with that digipeater's
// has-been-repeated bit set. The same frame heard again within 30 seconds of
// its repeat is not repeated again.
//
// A radio channel carries only so much: the repeats wait their turn on the
// air of a 1200 bit/s channel, a few seconds of it handed to the radio
// ahead, and only a few wait; when more come (a flood of frames to repeat),
// the oldest waiting is given up and counted, as a TNC's full buffer gives
// frames up. What the duplicate memory holds is found in constant time and
// stays bounded.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "tnc2/ax25.h"

namespace zolt::ax25 {

class Digipeater {
 public:
  static constexpr double kDuplicateSeconds = 30;
  // The channel's bit rate, and how much of its air time the repeats handed
  // to the radio may take up ahead of the moment.
  static constexpr double kBitsPerSecond = 1200;
  static constexpr double kAirAhead = 3;
  // Repeats that wait for the air; beyond this the oldest is given up.
  static constexpr size_t kMostWaiting = 4;
  // Frames remembered for the duplicate check at most (the channel repeats
  // far fewer in 30 seconds).
  // D-9: the duplicate memory is hashed and bounded.
  static constexpr size_t kMostRemembered = 4096;

  // Whether to repeat `heard`, heard at `now` (seconds on any steady clock);
  // when so, *out is the frame to send. An alias whose call is empty matches
  // nothing. Calls match with their SSIDs (RELAY is RELAY-0).
  bool Repeat(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out);

  // As Repeat, the repeat then waiting for its turn on the air.
  void Offer(const Frame& heard, const Address& mycall, const Address& myalias, double now);
  // The next waiting repeat, when the channel has room for it at `now`;
  // `keying` is the radio's keying delay in seconds, air time each repeat
  // takes as well.
  bool TakeDue(double now, double keying, Frame* out);
  // When the next waiting repeat finds room; infinity when none waits.
  double NextDue(double keying) const;
  size_t Waiting() const { return waiting_.size(); }
  size_t Remembered() const { return recent_.size(); }
  // Repeats given up because more were waiting than the channel can carry.
  size_t GivenUp() const { return given_up_; }

  // The air time of a frame on the channel, keyed up `keying` seconds first.
  static double AirTime(const Frame& frame, double keying);

 private:
  struct Stamp {
    double time;
    std::string key;
  };
  struct Pending {
    Frame frame;
    std::string key;
  };
  void Forget(const Stamp& stamp);
  void ForgetOld(double now);
  bool Decide(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out,
              std::string* key);

  std::unordered_map<std::string, double> recent_;  // a frame's key -> when it was taken for repeating
  std::deque<Stamp> order_;                         // the same, oldest first
  std::deque<Pending> waiting_;
  double air_free_ = -std::numeric_limits<double>::infinity();  // when the repeats handed on are all sent
  size_t given_up_ = 0;
};

}  // namespace zolt::ax25
