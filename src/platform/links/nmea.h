// NMEA 0183 sentences of a GPS receiver, as ZOLT takes the operator's own
// position from them: RMC, GGA and GLL give a fix, VTG the course and speed.
// Whatever the talker (GP, GN, GL, GA ...), the sentence's tag decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zolt {

// One reading of a position source: a fix, or the course and speed that go
// with the latest fix (a VTG sentence).
struct GpsReading {
  enum class Kind { kFix, kCourseSpeed };
  Kind kind = Kind::kFix;
  // UTC. A GGA or GLL carries only the time of day: `has_date` false.
  bool has_time = true;
  bool has_date = false;
  int64_t day = 0;         // days since 1970-01-01
  double seconds = 0;      // seconds since midnight
  double lat_minutes = 0;  // minutes of arc, north positive
  double lon_minutes = 0;  // minutes of arc, east positive
  bool has_course = false;
  double course = 0;  // degrees from true north
  bool has_speed = false;
  double knots = 0;
};

enum class NmeaResult {
  kReading,      // *reading holds a fix or a course and speed
  kNoFix,        // a sentence that says it has no fix (status V, quality 0)
  kBadChecksum,  // no checksum, or one that does not match
  kUnused,       // another sentence, or one whose fields cannot be read
};

// Decodes one sentence, its line end already taken off. Only a sentence
// whose checksum matches is read at all.
NmeaResult DecodeNmea(std::string_view line, GpsReading* reading);

// The longest line a receiver prints (82 characters with its line end by the
// standard, with room for receivers that stretch it); a longer one is
// overrun garbage and is dropped whole.
// D-78: a longer line, or one with a byte outside printable ASCII, is dropped.
inline constexpr size_t kNmeaLineLimit = 160;

// Cuts a receiver's bytes into sentences. Lines end with a line feed (a
// carriage return before it goes too); a line longer than kNmeaLineLimit or
// holding a byte outside printable ASCII is dropped up to its line end.
class NmeaLines {
 public:
  // Adds bytes; calls `take(line)` for each whole, clean line.
  template <typename Take>
  void Add(std::string_view bytes, Take take) {
    for (char c : bytes) {
      if (c == '\n') {
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        if (!spoiled_ && !line_.empty()) take(std::string_view(line_));
        if (spoiled_) ++dropped_;
        line_.clear();
        spoiled_ = false;
        continue;
      }
      if (spoiled_) continue;
      const auto u = static_cast<unsigned char>(c);
      if ((u < 32 && c != '\r') || u > 126 || line_.size() >= kNmeaLineLimit) {
        spoiled_ = true;
        line_.clear();
        continue;
      }
      line_.push_back(c);
    }
  }
  // Forgets a line begun (the device went away mid-line).
  void Reset() {
    line_.clear();
    spoiled_ = false;
  }
  // Lines dropped as too long or unclean.
  size_t Dropped() const { return dropped_; }
  size_t Held() const { return line_.size(); }

 private:
  std::string line_;
  bool spoiled_ = false;
  size_t dropped_ = 0;
};

}  // namespace zolt
