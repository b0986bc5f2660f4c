/*
 * Turns one line from a receiver into a GpsReading. DecodeNmea has CheckedBody verify the line,
 * Split cut it at the commas, and the last three letters of the address field pick a decoder from
 * kSentences. Each decoder looks for a sign of no fix before it reads the other fields, so an
 * empty position in such a sentence counts as no fix and not as unreadable. The fields are views
 * into the caller's line, so they hold only while that line does.
 */
#include "platform/links/nmea.h"

#include <array>
#include <cmath>
#include <vector>

namespace zolt {
namespace {

using Fields = std::vector<std::string_view>;

// Gives -1 for any other character, which CheckedBody must test before it combines the digits;
// "4f" and "4F" both give 79.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The sentence between "$" and "*", when the two hexadecimal digits after
// the "*" are the exclusive or of its bytes.
bool CheckedBody(std::string_view line, std::string_view* body) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  // The shortest line that passes is "$*" and two digits. With four characters or more, `star` is
  // at least 1, so the subtraction cannot wrap and both digit reads stay inside the line.
  if (line.size() < 4 || line.front() != '$') return false;
  const size_t star = line.size() - 3;
  if (line[star] != '*') return false;
  const int hi = HexDigit(line[star + 1]), lo = HexDigit(line[star + 2]);
  if (hi < 0 || lo < 0) return false;
  unsigned sum = 0;
  // Starts after the "$" and stops before the "*". The cast keeps a byte above 127 from being
  // sign-extended, which would set bits that two hexadecimal digits can never match.
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  if (sum != static_cast<unsigned>(hi * 16 + lo)) return false;
  *body = line.substr(1, star - 1);
  return true;
}

// Empty fields are kept, since the decoders find fields by position: "A,,B" gives three. An empty
// body gives one empty field, so the result always has a fields[0].
Fields Split(std::string_view body) {
  Fields fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = body.find(',', start);
    fields.push_back(body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// A sentence cut short reads as if its missing fields were empty, so older sentences without a
// mode letter need no case of their own.
std::string_view FieldAt(const Fields& f, size_t i) { return i < f.size() ? f[i] : std::string_view(); }

// A plain decimal number: digits with at most one point, nothing else.
bool Decimal(std::string_view s, double* value) {
  if (s.empty()) return false;
  // `scale` is 0 until the point is seen, then holds the weight of the latest decimal: "12.5"
  // makes 12, then adds 5 * 0.1. A sign is refused, so values are never negative.
  double whole = 0, scale = 0;
  bool digits = false;
  for (char c : s) {
    if (c == '.') {
      if (scale != 0) return false;
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = true;
    if (scale != 0) {
      scale /= 10;
      whole += (c - '0') * scale;
    } else {
      whole = whole * 10 + (c - '0');
    }
  }
  // Refuses a lone "."; "5." and ".5" both pass.
  if (!digits) return false;
  *value = whole;
  return true;
}

bool TwoDigits(std::string_view s, int* value) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  *value = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

// hhmmss[.sss]
bool TimeOfDay(std::string_view s, double* seconds) {
  int h = 0, m = 0;
  double sec = 0;
  if (s.size() < 6 || !TwoDigits(s.substr(0, 2), &h) || !TwoDigits(s.substr(2, 2), &m) || !Decimal(s.substr(4), &sec))
    return false;
  // Seconds up to just under 61 let a leap second through, so the result can pass 86400: "235960"
  // gives exactly that.
  if (h > 23 || m > 59 || sec >= 61) return false;
  *seconds = h * 3600.0 + m * 60.0 + sec;
  return true;
}

// ddmmyy; the two-digit year is taken as 1980 to 2079.
bool Date(std::string_view s, int64_t* day) {
  int d = 0, m = 0, y = 0;
  if (s.size() != 6 || !TwoDigits(s.substr(0, 2), &d) || !TwoDigits(s.substr(2, 2), &m) ||
      !TwoDigits(s.substr(4, 2), &y))
    return false;
  if (d < 1 || d > 31 || m < 1 || m > 12) return false;
  int year = y < 80 ? 2000 + y : 1900 + y;
  // Days from the civil calendar, counted from 1970-01-01.
  year -= m <= 2 ? 1 : 0;
  // The year now begins in March, which puts the leap day at its end. Eras are 400 years of 146097
  // days; the year is at least 1979 here, so plain division needs no care for negatives.
  const int era = year / 400;
  const int year_of_era = year - era * 400;
  // Days since 1 March. For "010100" the year is 1999, the era 4, the year of era 399 and this
  // 306; day_of_era is then 146037 and the result 10957, which is 2000-01-01.
  const int day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  *day = static_cast<int64_t>(era) * 146097 + day_of_era - 719468;
  return true;
}

// (d)ddmm.mmmm and its hemisphere letter, as signed minutes of arc.
bool Angle(std::string_view text, std::string_view hemisphere, int degree_digits, char positive, char negative,
           double* minutes) {
  // Besides the length, the degree digits must hold no point: Decimal alone would take "4." as 4
  // degrees.
  if (text.size() < static_cast<size_t>(degree_digits) + 2 || hemisphere.size() != 1) return false;
  double degrees = 0, mins = 0;
  if (!Decimal(text.substr(0, static_cast<size_t>(degree_digits)), &degrees) ||
      text.substr(0, static_cast<size_t>(degree_digits)).find('.') != std::string_view::npos ||
      !Decimal(text.substr(static_cast<size_t>(degree_digits)), &mins))
    return false;
  if (mins >= 60 || degrees > (degree_digits == 2 ? 90 : 180)) return false;
  // "4807.038" with N gives 48 * 60 + 7.038 = 2887.038.
  const double total = degrees * 60 + mins;
  // Catches minutes beyond the pole or the date line: "9030.0" passes the check on degrees, but
  // its 5430 minutes exceed 5400.
  if (total > (degree_digits == 2 ? 90 : 180) * 60.0) return false;
  if (hemisphere[0] == positive) {
    *minutes = total;
  } else if (hemisphere[0] == negative) {
    *minutes = -total;
  } else {
    return false;
  }
  return true;
}

bool Position(const Fields& f, size_t first, GpsReading* r) {
  return Angle(FieldAt(f, first), FieldAt(f, first + 1), 2, 'N', 'S', &r->lat_minutes) &&
         Angle(FieldAt(f, first + 2), FieldAt(f, first + 3), 3, 'E', 'W', &r->lon_minutes);
}

void CourseSpeed(std::string_view course, std::string_view knots, GpsReading* r) {
  // The limit lets a course printed as 360.0 through, unchanged. A refused course may still be
  // left in the field, so has_course must be read first.
  r->has_course = Decimal(course, &r->course) && r->course < 360.5;
  r->has_speed = Decimal(knots, &r->knots);
}

// The mode letter of NMEA 2.3 and later: N says the data are not valid.
bool ModeSaysNoFix(std::string_view mode) { return mode == "N"; }

// $--RMC,time,status,lat,N,lon,W,knots,course,date,variation,E,mode
NmeaResult Rmc(const Fields& f, GpsReading* r) {
  if (FieldAt(f, 2) != "A" || ModeSaysNoFix(FieldAt(f, 12))) return NmeaResult::kNoFix;
  r->kind = GpsReading::Kind::kFix;
  if (!TimeOfDay(FieldAt(f, 1), &r->seconds) || !Date(FieldAt(f, 9), &r->day) || !Position(f, 3, r))
    return NmeaResult::kUnused;
  r->has_date = true;
  // The result does not hang on these: a receiver that leaves its course empty still gives a fix.
  CourseSpeed(FieldAt(f, 8), FieldAt(f, 7), r);
  return NmeaResult::kReading;
}

// $--GGA,time,lat,N,lon,W,quality,satellites,...
NmeaResult Gga(const Fields& f, GpsReading* r) {
  const std::string_view quality = FieldAt(f, 6);
  // 1 to 5 and 6 (dead reckoning) are fixes; 7 (entered by hand) and 8
  // (a simulator) are not the receiver's.
  // D-78: quality 0, 7 and 8 are no fix.
  if (quality.size() != 1 || quality[0] < '1' || quality[0] > '6') return NmeaResult::kNoFix;
  r->kind = GpsReading::Kind::kFix;
  if (!TimeOfDay(FieldAt(f, 1), &r->seconds) || !Position(f, 2, r)) return NmeaResult::kUnused;
  return NmeaResult::kReading;
}

// $--GLL,lat,N,lon,W,time,status,mode
NmeaResult Gll(const Fields& f, GpsReading* r) {
  if (FieldAt(f, 6) != "A" || ModeSaysNoFix(FieldAt(f, 7))) return NmeaResult::kNoFix;
  r->kind = GpsReading::Kind::kFix;
  if (!TimeOfDay(FieldAt(f, 5), &r->seconds) || !Position(f, 1, r)) return NmeaResult::kUnused;
  return NmeaResult::kReading;
}

// $--VTG,course,T,magnetic,M,knots,N,kmh,K,mode
NmeaResult Vtg(const Fields& f, GpsReading* r) {
  if (ModeSaysNoFix(FieldAt(f, 9))) return NmeaResult::kNoFix;
  r->kind = GpsReading::Kind::kCourseSpeed;
  CourseSpeed(FieldAt(f, 1), FieldAt(f, 5), r);
  // With neither value the sentence has nothing to pass on; one of the two is enough.
  if (!r->has_course && !r->has_speed) return NmeaResult::kNoFix;
  return NmeaResult::kReading;
}

struct SentenceRow {
  std::string_view tag;
  NmeaResult (*decode)(const Fields&, GpsReading*);
};

constexpr std::array<SentenceRow, 4> kSentences{{
    {"RMC", Rmc},
    {"GGA", Gga},
    {"GLL", Gll},
    {"VTG", Vtg},
}};

}  // namespace

NmeaResult DecodeNmea(std::string_view line, GpsReading* reading) {
  // Other output of the receiver is told apart here from a damaged sentence, which gives
  // kBadChecksum.
  if (line.empty() || line.front() != '$') return NmeaResult::kUnused;
  std::string_view body;
  // D-78: only a real fix moves the own station.
  if (!CheckedBody(line, &body)) return NmeaResult::kBadChecksum;
  const Fields fields = Split(body);
  // The address field: a two-letter talker and the three-letter tag.
  if (fields[0].size() != 5) return NmeaResult::kUnused;
  const std::string_view tag = fields[0].substr(2);
  for (const SentenceRow& row : kSentences) {
    if (row.tag != tag) continue;
    // Decoders may fill part of a reading before a field fails, so they work on this copy; the
    // caller's reading changes only with kReading.
    GpsReading r;
    const NmeaResult result = row.decode(fields, &r);
    if (result == NmeaResult::kReading) *reading = r;
    return result;
  }
  return NmeaResult::kUnused;
}

}  // namespace zolt
