#include "tnc/digipeat.h"

#include <algorithm>

namespace zolt::ax25 {
namespace {

bool SameStation(const Address& a, const Address& b) { return !b.call.empty() && a.call == b.call && a.ssid == b.ssid; }

// A frame's identity for the duplicate check: everything but the
// has-been-repeated bits, which change along the path.
std::string DuplicateKey(const Frame& frame) {
  Frame plain = frame;
  plain.destination.flag = plain.source.flag = false;
  for (Address& digi : plain.digipeaters) digi.flag = false;
  return Encode(plain);
}

}  // namespace

bool Digipeater::Repeat(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out) {
  if (!IsUi(heard)) return false;
  auto next =
      std::find_if(heard.digipeaters.begin(), heard.digipeaters.end(), [](const Address& digi) { return !digi.flag; });
  if (next == heard.digipeaters.end()) return false;
  if (!SameStation(*next, mycall) && !SameStation(*next, myalias)) return false;

  std::erase_if(recent_, [now](const Sent& sent) { return now - sent.time >= kDuplicateSeconds || now < sent.time; });
  const std::string key = DuplicateKey(heard);
  if (std::any_of(recent_.begin(), recent_.end(), [&](const Sent& sent) { return sent.key == key; })) return false;
  recent_.push_back({key, now});

  *out = heard;
  out->digipeaters[static_cast<size_t>(next - heard.digipeaters.begin())].flag = true;
  return true;
}

}  // namespace zolt::ax25
