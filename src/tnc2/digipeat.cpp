#include "tnc2/digipeat.h"

#include <algorithm>
#include <iterator>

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

// The flags and the frame check sequence around a frame on the air.
constexpr size_t kFramingBytes = 4;

}  // namespace

double Digipeater::AirTime(const Frame& frame, double keying) {
  return std::max(0.0, keying) + static_cast<double>(Encode(frame).size() + kFramingBytes) * 8 / kBitsPerSecond;
}

void Digipeater::Forget(const Stamp& stamp) {
  // A frame taken again since has a newer stamp of its own.
  const auto it = recent_.find(stamp.key);
  if (it != recent_.end() && it->second == stamp.time) recent_.erase(it);
}

void Digipeater::ForgetOld(double now) {
  // A clock that went back: what it stamped after now is forgotten.
  while (!order_.empty() && order_.back().time > now) {
    Forget(order_.back());
    order_.pop_back();
  }
  while (!order_.empty() && (now - order_.front().time >= kDuplicateSeconds || order_.size() > kMostRemembered)) {
    Forget(order_.front());
    order_.pop_front();
  }
}

bool Digipeater::Decide(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out,
                        std::string* key) {
  if (!IsUi(heard)) return false;
  auto next =
      std::find_if(heard.digipeaters.begin(), heard.digipeaters.end(), [](const Address& digi) { return !digi.flag; });
  if (next == heard.digipeaters.end()) return false;
  if (!SameStation(*next, mycall) && !SameStation(*next, myalias)) return false;

  ForgetOld(now);
  *key = DuplicateKey(heard);
  if (recent_.count(*key)) return false;
  recent_[*key] = now;
  order_.push_back({now, *key});
  ForgetOld(now);

  *out = heard;
  out->digipeaters[static_cast<size_t>(next - heard.digipeaters.begin())].flag = true;
  return true;
}

bool Digipeater::Repeat(const Frame& heard, const Address& mycall, const Address& myalias, double now, Frame* out) {
  std::string key;
  return Decide(heard, mycall, myalias, now, out, &key);
}

void Digipeater::Offer(const Frame& heard, const Address& mycall, const Address& myalias, double now) {
  Pending pending;
  if (!Decide(heard, mycall, myalias, now, &pending.frame, &pending.key)) return;
  waiting_.push_back(std::move(pending));
  // D-9: at most 4 repeats wait; the oldest is given up and counted.
  if (waiting_.size() <= kMostWaiting) return;
  // Never sent: heard again, it may be repeated then. Its stamp is among
  // the newest (only the few waiting and those sent since came after it).
  const std::string& key = waiting_.front().key;
  recent_.erase(key);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    if (it->key == key) {
      order_.erase(std::next(it).base());
      break;
    }
  }
  waiting_.pop_front();
  ++given_up_;
}

bool Digipeater::TakeDue(double now, double keying, Frame* out) {
  if (waiting_.empty()) return false;
  // Air handed on further ahead than it can be is from a clock that went
  // back; the channel is free from now.
  if (air_free_ > now + 2 * kAirAhead + 255 * 0.01) air_free_ = now;
  const double start = std::max(air_free_, now);
  const double air = AirTime(waiting_.front().frame, keying);
  // (With a little room for rounding, so that the moment NextDue names
  // always finds it.)
  // D-9: no more than 3 seconds of air handed to the modem ahead.
  if (start > now && start - now + air > kAirAhead + 1e-6) return false;
  *out = std::move(waiting_.front().frame);
  waiting_.pop_front();
  air_free_ = start + air;
  return true;
}

double Digipeater::NextDue(double keying) const {
  if (waiting_.empty()) return std::numeric_limits<double>::infinity();
  const double air = AirTime(waiting_.front().frame, keying);
  return air_free_ - std::max(0.0, kAirAhead - air);
}

}  // namespace zolt::ax25
