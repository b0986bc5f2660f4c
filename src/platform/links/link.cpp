/*
 * Turns a device text into the matching kind of link and holds the helpers the links share: baud
 * lookup, bounded reads, the send queue's bookkeeping and a date conversion. A link adds each text
 * to its SendQueue, and the header's Drain then hands the bytes on. Both work on the same byte
 * count and progress time, so bytes_ must stay equal to what is still unsent.
 */
#include "platform/links/link.h"

#include <algorithm>

#include <termios.h>

#include "platform/links/kiss_link.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt {

unsigned BaudConstant(int baud) {
  switch (baud) {
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    default:
      return 0;
  }
}

std::unique_ptr<Link> OpenLink(const std::string& device, int baud, std::function<double()> clock, std::string* error,
                               std::function<double()> local_time) {
  if (device == "sim") return OpenSimLink(std::move(clock), "", nullptr, error, std::move(local_time));
  if (StartsWith(device, "sim:"))
    return OpenSimLink(std::move(clock), From(device, 5), nullptr, error, std::move(local_time));
  if (StartsWith(device, "tcp:")) return OpenTcpLink(device, error);
  if (IsKissDevice(device)) return OpenKissTncLink(device, std::move(clock), error);
  // Any text no prefix claimed is taken as a serial path, so this case must stay last.
  return OpenSerialLink(device, baud, error);
}

std::string TakeReadSlice(std::string* pending) {
  std::string out;
  if (pending->size() <= Link::kReadSlice) {
    // The swap hands over the whole buffer without copying and leaves `pending` empty.
    out.swap(*pending);
  } else {
    out.assign(*pending, 0, Link::kReadSlice);
    pending->erase(0, Link::kReadSlice);
  }
  return out;
}

void TakeReadSliceInto(std::string* pending, std::string* out) {
  const size_t n = std::min(pending->size(), Link::kReadSlice);
  out->assign(*pending, 0, n);
  pending->erase(0, n);
}

bool SendQueue::Add(std::string_view text, double now) {
  if (text.size() > kLimit) {
    // Longer than the whole queue can hold: refused, the queue left alone.
    ++dropped_;
    return false;
  }
  // Restarts the stuck clock, or a long idle spell would count as the device refusing bytes.
  if (texts_.empty()) progress_ = now;
  bool room_made = false;
  auto drop_oldest_unsent = [&] {
    // A text the device has begun is finished rather than cut.
    const size_t first = sent_ > 0 ? 1 : 0;
    if (texts_.size() <= first) return false;
    bytes_ -= texts_[first].size();
    texts_.erase(texts_.begin() + static_cast<long>(first));
    ++dropped_;
    room_made = true;
    return true;
  };
  // A stuck queue gives up one text per call, even when there is room.
  if (now - progress_ >= kStuckAfter) drop_oldest_unsent();
  // With 6000 bytes left of a begun text and 8000 unsent, adding 5000 makes 19000, over 16384; the
  // 8000 go and 11000 remain.
  while (bytes_ + text.size() > kLimit && drop_oldest_unsent()) {
  }
  if (bytes_ + text.size() > kLimit) {
    // Only the text the device has begun is left, and the new one does not
    // fit beside it.
    ++dropped_;
    return false;
  }
  texts_.emplace_back(text);
  bytes_ += text.size();
  // False here still means the new text was queued; an older one was lost.
  return !room_made;
}

void SendQueue::Clear() {
  dropped_ += texts_.size();
  texts_.clear();
  sent_ = 0;
  bytes_ = 0;
}

double LocalEpochSeconds(const std::string& date_mm_dd_yyyy, double seconds_since_midnight) {
  const int month = Round(Val(Cols(date_mm_dd_yyyy, 1, 2)));
  const int day = Round(Val(Cols(date_mm_dd_yyyy, 4, 5)));
  int year = Round(Val(Cols(date_mm_dd_yyyy, 7, 10)));
  if (month < 1 || month > 12 || day < 1 || day > 31) return seconds_since_midnight;
  // Days from the civil calendar (proleptic Gregorian), counted from 1970-01-01.
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  // Years start in March, so a leap day falls last: 2000-03-01 gives day 0 of era 5, and 5 *
  // 146097 - 719468 = 11017 days.
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const long days = static_cast<long>(era) * 146097 + day_of_era - 719468;
  return static_cast<double>(days) * 86400 + seconds_since_midnight;
}

}  // namespace zolt
