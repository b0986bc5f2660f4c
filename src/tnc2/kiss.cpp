/*
 * Escapes outgoing KISS frames in one pass and takes incoming ones apart with a byte-at-a-time
 * state machine. Feed keeps the partial frame, the pending escape and the discard state in
 * members, so a frame or an escape pair may be split between calls. EndFrame hands on or ignores
 * what a FEND closes, while Drop throws the partial frame away and makes Feed skip to the next
 * FEND.
 */
#include "tnc2/kiss.h"

#include <algorithm>

namespace zolt::kiss {
namespace {

// Out-of-range values take the nearest limit instead of wrapping: 300 becomes 255, where a bare
// cast would give 44.
uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

std::string Frame(uint8_t type, std::string_view data) {
  std::string out;
  out.reserve(data.size() + 4);
  out.push_back(static_cast<char>(kFend));
  // The type byte goes out unescaped, so it must not be kFend or kFesc.
  out.push_back(static_cast<char>(type));
  for (char c : data) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == kFend) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfend));
    } else if (b == kFesc) {
      out.push_back(static_cast<char>(kFesc));
      out.push_back(static_cast<char>(kTfesc));
    } else {
      out.push_back(c);
    }
  }
  out.push_back(static_cast<char>(kFend));
  return out;
}

std::string DataFrame(std::string_view ax25) { return Frame(kData, ax25); }

std::string TxDelayFrame(int tens_of_ms) {
  return Frame(kTxDelay, std::string(1, static_cast<char>(Clamp(tens_of_ms))));
}

std::string PersistFrame(int persistence) {
  return Frame(kPersist, std::string(1, static_cast<char>(Clamp(persistence))));
}

void Deframer::Feed(std::string_view bytes, std::vector<std::string>* frames) {
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b == kFend) {
      if (discarding_) {
        discarding_ = false;
      } else if (escaped_) {
        Drop();  // FESC right before the end
        // Drop has just set this, but the FEND in hand already ends the bad frame; left set, it
        // would cost the next frame as well.
        discarding_ = false;
      } else {
        EndFrame(frames);
      }
      frame_.clear();
      escaped_ = false;
      continue;
    }
    if (discarding_) continue;
    if (escaped_) {
      escaped_ = false;
      if (b == kTfend) {
        frame_.push_back(static_cast<char>(kFend));
      } else if (b == kTfesc) {
        frame_.push_back(static_cast<char>(kFesc));
      } else {
        // D-7: an escape error drops the frame, where the 1986 document goes on assembling it.
        Drop();
        continue;
      }
    } else if (b == kFesc) {
      escaped_ = true;
      continue;
    } else {
      frame_.push_back(c);
    }
    // D-8: a frame longer than AX.25 allows is dropped and counted.
    if (frame_.size() > kMaxFrame) Drop();
  }
}

void Deframer::EndFrame(std::vector<std::string>* frames) {
  if (frame_.empty()) return;  // FEND FEND: no frame
  const uint8_t type = static_cast<uint8_t>(frame_[0]);
  // The whole byte is compared, port bits included, so data for port 1 (0x10) is ignored too.
  if (type != kData) {
    ++ignored_;
    return;
  }
  frames->push_back(frame_.substr(1));
}

void Deframer::Reset() {
  // A frame being discarded was counted by Drop already.
  if (!frame_.empty() && !discarding_) ++dropped_;
  frame_.clear();
  escaped_ = false;
  discarding_ = false;
}

void Deframer::Drop() {
  ++dropped_;
  frame_.clear();
  frame_.shrink_to_fit();
  escaped_ = false;
  discarding_ = true;
}

}  // namespace zolt::kiss
