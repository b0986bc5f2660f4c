/*
 * Reads a scenario script and plays it into a Channel as its times come due. ParseScenario turns
 * the text into printed lines, connections, tracks and acknowledgers. ScenarioPlayer then holds
 * one due time for each line, connection and track in due_, in that order, and Fire finds out what
 * an event is from its index alone. The caller has to keep calling Play, and NextEventTime tells
 * when the next call has work to do. HostSent feeds back what the host transmitted and queues
 * acknowledgements in acks_, which Play sends among the other events.
 */
#include "tnc2/channel_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "text/number.h"
#include "text/text.h"

namespace zolt::tnc2 {

// The report Fire sends for a track that has no text line of its own. Its names in braces are
// filled in by ExpandTokens.
const char kTrackReportText[] = "@{DDHHMM}/{LAT}/{LON}/{CCC}/{SSS}/{COMMENT}";

namespace {

// In due_ this marks an event that will not happen again; Earliest passes over it.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;
constexpr double kMphPerKnot = 1.150779;
constexpr double kKmhPerKnot = 1.852;
// A scenario that fell far behind its clock catches up over several plays
// rather than holding the caller.
constexpr int kMaxEventsPerPlay = 10000;
// Periods shorter than this would flood the link.
constexpr double kShortestPeriod = 0.1;
// Seconds, used when an ack line gives no "after".
constexpr double kDefaultAckDelay = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes the next blank-separated word from the front of `rest`.
std::string TakeWord(std::string& rest) {
  // Moves on `rest` itself, so calls in a row yield one word after another, and an empty string
  // once there are none left. The blank behind the word stays in `rest`, which is why RestText
  // skips leading blanks.
  size_t a = 0;
  while (a < rest.size() && IsBlank(rest[a])) ++a;
  size_t b = a;
  while (b < rest.size() && !IsBlank(rest[b])) ++b;
  std::string word = rest.substr(a, b - a);
  rest.erase(0, b);
  return word;
}

// What follows the blanks at the front of `rest`, kept as written.
std::string RestText(const std::string& rest) {
  size_t a = 0;
  while (a < rest.size() && IsBlank(rest[a])) ++a;
  return rest.substr(a);
}

bool ParseDouble(const std::string& word, double* out) {
  if (word.empty()) return false;
  const char* first = word.data();
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (*first == '+') ++first;
  const char* last = word.data() + word.size();
  auto [end, ec] = std::from_chars(first, last, *out);
  // The whole word must be used up, and "inf" and "nan", which from_chars reads, are refused. For
  // a word such as "5x" *out has been written already, so callers must not use it after false.
  return ec == std::errc() && end == last && std::isfinite(*out);
}

// "39.7392", "-104.99", "39.7392N", "104.99W".
bool ParseDegrees(std::string word, bool latitude, double* out) {
  double sign = 1;
  // The last letter is matched only against the pair for this axis. "39.7N" given as a longitude
  // keeps its N and then fails as a number.
  const char hemisphere = word.empty() ? '\0' : static_cast<char>(Upper(Right(word, 1))[0]);
  const std::string negative = latitude ? "S" : "W";
  const std::string positive = latitude ? "N" : "E";
  if (hemisphere == negative[0] || hemisphere == positive[0]) {
    sign = hemisphere == negative[0] ? -1 : 1;
    word.pop_back();
  }
  if (!ParseDouble(word, out)) return false;
  *out *= sign;
  return std::fabs(*out) <= (latitude ? 90 : 180);
}

std::vector<std::string> SplitPath(const std::string& text) {
  std::vector<std::string> path;
  std::string digi;
  // The added comma closes the last word. Runs of separators give no empty entries, and the calls
  // themselves are not checked here.
  for (char c : text + ",") {
    if (c == ',' || IsBlank(c)) {
      if (!digi.empty()) path.push_back(digi);
      digi.clear();
    } else {
      digi += c;
    }
  }
  return path;
}

// The format must take three ints and a char in this order; Coordinate builds it to match.
std::string Fixed(const char* format, int a, int b, int c, char d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
  return buffer;
}

// DDMM.MM with its hemisphere, as position reports carry it.
std::string Coordinate(double degrees, bool latitude, const char* separator) {
  // Rounding to hundredths of a minute comes before the split, so a carry reaches the degrees and
  // the minutes never print as 60. 39.7392 gives 238435, which is 39 degrees, 44 minutes and 35
  // hundredths: "3944.35N". 39.99999 gives 240000 and so "4000.00N".
  const long hundredths = std::lround(std::fabs(degrees) * 6000);
  const int whole = static_cast<int>(hundredths / 6000);
  const int minutes = static_cast<int>(hundredths % 6000 / 100);
  const int fraction = static_cast<int>(hundredths % 100);
  const char hemisphere = latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E');
  const std::string format = std::string(latitude ? "%02d%02d.%02d" : "%03d%02d.%02d") + separator + "%c";
  return Fixed(format.c_str(), whole, minutes, fraction, hemisphere);
}

// A course, speed or rate rounded and held to what three digits can carry,
// so that a template's field keeps its width.
std::string HeldThreeDigits(double value) { return ThreeDigits(std::clamp(Round(value), 0, 999)); }

// XORs the characters after the last '$', or from the start if there is none, leaving out a
// closing '*'. The result is two capital hex digits.
std::string NmeaChecksum(const std::string& sentence) {
  size_t start = sentence.rfind('$');
  start = start == std::string::npos ? 0 : start + 1;
  size_t end = sentence.size();
  if (end > start && sentence[end - 1] == '*') --end;
  unsigned sum = 0;
  for (size_t i = start; i < end; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  const char* hex = "0123456789ABCDEF";
  return {hex[(sum >> 4) & 15], hex[sum & 15]};
}

std::string HhMmSs(double seconds) {
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
  std::tm fields{};
  gmtime_r(&t, &fields);
  return TwoDigits(fields.tm_hour) + TwoDigits(fields.tm_min) + TwoDigits(fields.tm_sec);
}

// `gps_offset` is the hours a receiver's UTC time is behind local time by,
// as the map list's fourth line gives them: a receiver prints local time
// less that offset.
std::map<std::string, std::string> TimeFields(double local, double gps_offset) {
  // `local` already has the zone's offset added, so gmtime_r breaks it into local wall-clock
  // fields; localtime_r would add the offset twice.
  const std::time_t t = static_cast<std::time_t>(std::floor(local));
  std::tm fields{};
  gmtime_r(&t, &fields);
  const std::string dd = TwoDigits(fields.tm_mday);
  const std::string hh = TwoDigits(fields.tm_hour);
  const std::string mm = TwoDigits(fields.tm_min);
  const std::string ss = TwoDigits(fields.tm_sec);
  return {{"DD", dd},
          {"DDHHMM", dd + hh + mm},
          {"HHMM", hh + mm},
          {"HHMMSS", hh + mm + ss},
          {"GPSHHMMSS", HhMmSs(local - gps_offset * 3600)},
          {"CR", "\r"}};
}

}  // namespace

double SystemLocalTime() {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Seconds since the epoch shifted by the zone's offset, not a true epoch time. It is meant for
  // gmtime_r, as TimeFields uses it.
  return static_cast<double>(now.tv_sec + local.tm_gmtoff) + now.tv_nsec / 1e9;
}

// Goes through the text once; values put in are not searched for tokens again. A brace that opens
// no known name is copied as it stands and the search goes on with the next character, so
// "{{CALL}" becomes a brace followed by the call.
std::string ExpandTokens(const std::string& text, const std::map<std::string, std::string>& fields) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t close = text[i] == '{' ? text.find('}', i + 1) : std::string::npos;
    if (close != std::string::npos) {
      const std::string name = text.substr(i + 1, close - i - 1);
      auto it = fields.find(name);
      if (name == "CS" || it != fields.end()) {
        // The checksum covers the output so far with its tokens already filled in, so {CS} belongs
        // right after the sentence's '*'.
        out += name == "CS" ? NmeaChecksum(out) : it->second;
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// The points form a closed loop: after the last one the track heads back to the first. A track
// with a single point, no speed or no length stays at its first point.
TrackFix TrackPosition(const Track& track, double elapsed) {
  TrackFix fix;
  if (track.points.empty()) return fix;
  fix.lat = track.points[0].lat;
  fix.lon = track.points[0].lon;
  const size_t n = track.points.size();
  if (n < 2 || track.knots <= 0) return fix;

  struct Leg {
    double north, east, miles;
  };
  std::vector<Leg> legs;
  double total = 0;
  for (size_t i = 0; i < n; ++i) {
    const Waypoint& a = track.points[i];
    const Waypoint& b = track.points[(i + 1) % n];
    // Nautical miles on a plane tangent at the leg's middle: close enough for
    // legs of a few tens of miles.
    const double north = (b.lat - a.lat) * 60;
    // A degree of longitude shrinks with the cosine of the latitude; at 60 degrees it is 30
    // nautical miles instead of 60.
    const double east = (b.lon - a.lon) * 60 * std::cos((a.lat + b.lat) / 2 * kPi / 180);
    const double miles = std::hypot(north, east);
    legs.push_back({north, east, miles});
    total += miles;
  }
  if (total <= 0) return fix;

  // Knots times seconds over 3600 gives nautical miles, and the remainder by the loop's length
  // drops completed rounds. At 60 knots on a loop of 10 miles, 900 seconds make 15 miles, which is
  // 5 miles into the second round.
  double along = std::fmod(track.knots * std::max(elapsed, 0.0) / 3600, total);
  for (size_t i = 0; i < n; ++i) {
    const Leg& leg = legs[i];
    // Repeated points make legs of no length, which would divide by zero below.
    if (leg.miles <= 0) continue;
    // Rounding in the subtractions can leave a little more than the last leg's length, so that leg
    // takes whatever remains and `part` is held to 1.
    if (along <= leg.miles || i + 1 == n) {
      const double part = std::min(along / leg.miles, 1.0);
      const Waypoint& a = track.points[i];
      const Waypoint& b = track.points[(i + 1) % n];
      fix.lat = a.lat + (b.lat - a.lat) * part;
      fix.lon = a.lon + (b.lon - a.lon) * part;
      // atan2 with east first gives the angle clockwise from north, from -180 to 180. Due west is
      // -90, which becomes 270.
      fix.course = std::fmod(std::atan2(leg.east, leg.north) * 180 / kPi + 360, 360);
      fix.knots = track.knots;
      return fix;
    }
    along -= leg.miles;
  }
  return fix;
}

bool ParseScenario(const std::string& text, const std::string& name, Scenario* out, std::string* error) {
  Scenario scenario;
  int number = 0;
  // Points into scenario.tracks while a track block is open. A new track can be added only after
  // "end" has cleared it, so the vector never grows under the pointer.
  Track* track = nullptr;
  int track_line = 0;
  bool track_from = false;
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  auto seconds = [](const std::string& word, double* value) { return ParseDouble(word, value) && *value >= 0; };

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ++number;
    // LoadScenario reads in binary mode, so lines ending in CR LF still carry their CR.
    if (EndsWith(line, "\r")) line.pop_back();
    std::string rest = line;
    const std::string keyword = TakeWord(rest);
    if (keyword.empty() || keyword[0] == '#') continue;

    if (track) {
      Track& t = *track;
      if (keyword == "end") {
        if (t.points.empty()) return fail("track " + t.call + " has no point");
        // Settled at "end" and not at "every", so the first report comes one period in unless the
        // last "every" line gave a "from" time.
        if (!track_from) t.first = t.period;
        track = nullptr;
      } else if (keyword == "to") {
        t.destination = TakeWord(rest);
        if (t.destination.empty() || !RestText(rest).empty()) return fail("to needs one destination call");
      } else if (keyword == "path") {
        t.path = SplitPath(rest);
      } else if (keyword == "speed") {
        double speed = 0;
        if (!seconds(TakeWord(rest), &speed)) return fail("speed needs a number");
        const std::string unit = Lower(TakeWord(rest));
        if (unit.empty() || unit == "kt" || unit == "kts" || unit == "kn" || unit == "knots") {
          t.knots = speed;
        } else if (unit == "mph") {
          t.knots = speed / kMphPerKnot;
        } else if (unit == "kmh" || unit == "km/h") {
          t.knots = speed / kKmhPerKnot;
        } else {
          return fail("speed unit must be kt, mph or kmh, not " + unit);
        }
      } else if (keyword == "every") {
        if (!seconds(TakeWord(rest), &t.period) || t.period < kShortestPeriod)
          return fail("every needs a period of at least 0.1 seconds");
        std::string word = TakeWord(rest);
        track_from = word == "from";
        if (track_from && !seconds(TakeWord(rest), &t.first)) return fail("from needs a time in seconds");
        if (!track_from && !word.empty()) return fail("unexpected " + word + " after the period");
      } else if (keyword == "comment") {
        t.comment = RestText(rest);
      } else if (keyword == "text") {
        t.text = RestText(rest);
      } else if (keyword == "point") {
        Waypoint point;
        if (!ParseDegrees(TakeWord(rest), true, &point.lat) || !ParseDegrees(TakeWord(rest), false, &point.lon) ||
            !RestText(rest).empty())
          return fail("point needs a latitude and a longitude in degrees");
        t.points.push_back(point);
      } else {
        return fail("unknown track line " + keyword);
      }
      continue;
    }

    if (keyword == "at") {
      Scenario::Line timed;
      if (!seconds(TakeWord(rest), &timed.first)) return fail("at needs a time in seconds");
      timed.text = RestText(rest);
      if (timed.text.empty()) return fail("at needs a line to print");
      scenario.lines.push_back(timed);
    } else if (keyword == "every") {
      Scenario::Line timed;
      if (!seconds(TakeWord(rest), &timed.period) || timed.period < kShortestPeriod)
        return fail("every needs a period of at least 0.1 seconds");
      timed.first = timed.period;
      // Tried on a copy, so that without "from" the text to print keeps its first word. A text
      // that itself begins with the word "from" is therefore read as a start time.
      std::string after = rest;
      if (TakeWord(after) == "from") {
        if (!seconds(TakeWord(after), &timed.first)) return fail("from needs a time in seconds");
        rest = after;
      }
      timed.text = RestText(rest);
      if (timed.text.empty()) return fail("every needs a line to print");
      scenario.lines.push_back(timed);
    } else if (keyword == "connect" || keyword == "disconnect" || keyword == "restart") {
      Scenario::Connection connection;
      connection.restart = keyword == "restart";
      if (keyword == "connect") {
        connection.call = TakeWord(rest);
        // Catches "connect at 5", where the call was left out and "at" would be taken for it.
        if (connection.call.empty() || connection.call == "at") return fail("connect needs a call");
      }
      // The tests run from left to right and each takes its word off `rest`, so their order is the
      // order of words in the line.
      if (TakeWord(rest) != "at" || !seconds(TakeWord(rest), &connection.at) || !RestText(rest).empty())
        return fail(keyword + " needs at SECONDS");
      scenario.connections.push_back(connection);
    } else if (keyword == "gps-offset") {
      const std::string word = TakeWord(rest);
      const double hours = Val(word);
      if (word.empty() || !RestText(rest).empty() || std::fabs(hours) > 24)
        return fail("gps-offset needs the hours of the map list's fourth line");
      scenario.gps_offset_hours = hours;
    } else if (keyword == "ack") {
      const std::string call = Upper(TakeWord(rest));
      if (call.empty()) return fail("ack needs a call");
      double delay = kDefaultAckDelay;
      const std::string word = TakeWord(rest);
      if (!word.empty() && (word != "after" || !seconds(TakeWord(rest), &delay) || !RestText(rest).empty()))
        return fail("ack takes only after SECONDS");
      // Keyed by the call in capitals, as HostSent looks it up. A later ack line for the same call
      // replaces the delay.
      scenario.acknowledgers[call] = delay;
    } else if (keyword == "track") {
      Track t;
      t.call = TakeWord(rest);
      if (t.call.empty() || !RestText(rest).empty()) return fail("track needs one call");
      scenario.tracks.push_back(t);
      track = &scenario.tracks.back();
      track_line = number;
      track_from = false;
    } else {
      return fail("unknown line " + keyword);
    }
  }
  if (track) {
    // The error is reported at the line that opened the track, not at the end of the text.
    number = track_line;
    return fail("track " + track->call + " has no end");
  }
  *out = std::move(scenario);
  return true;
}

bool LoadScenario(const std::string& path, Scenario* out, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  return ParseScenario(content.str(), path, out, error);
}

// start_ calls clock_, so the class must declare clock_ before start_, since members are
// initialised in order of declaration. An empty local_time falls back to SystemLocalTime.
ScenarioPlayer::ScenarioPlayer(Scenario scenario, Channel* channel, std::function<double()> clock,
                               LocalClock local_time)
    : scenario_(std::move(scenario)),
      channel_(channel),
      clock_(std::move(clock)),
      local_time_(local_time ? std::move(local_time) : LocalClock(SystemLocalTime)),
      start_(clock_()) {
  // The order of these three loops fixes the indexes that Fire takes apart again.
  for (const auto& line : scenario_.lines) due_.push_back(start_ + line.first);
  for (const auto& connection : scenario_.connections) due_.push_back(start_ + connection.at);
  for (const auto& track : scenario_.tracks) due_.push_back(start_ + track.first);
}

size_t ScenarioPlayer::Earliest() const {
  size_t best = due_.size();
  // The strict comparison lets the lower index win a tie, so at equal times lines come before
  // connections and connections before tracks. The size of due_ is returned when nothing is left.
  for (size_t i = 0; i < due_.size(); ++i)
    if (due_[i] < kInfinity && (best == due_.size() || due_[i] < due_[best])) best = i;
  return best;
}

double ScenarioPlayer::NextEventTime() const {
  const size_t e = Earliest();
  double next = e < due_.size() ? due_[e] : kInfinity;
  if (!acks_.empty()) next = std::min(next, acks_.front().due);
  return next;
}

void ScenarioPlayer::Play() {
  // The clock is read once, so events that fall due during this call wait for the next one.
  const double now = clock_();
  for (int n = 0; n < kMaxEventsPerPlay; ++n) {
    const size_t e = Earliest();
    const double event_due = e < due_.size() ? due_[e] : kInfinity;
    const double ack_due = acks_.empty() ? kInfinity : acks_.front().due;
    if (std::min(event_due, ack_due) > now) return;
    // At equal times the acknowledgement goes first. This also keeps Fire from being called
    // without an event, as a finite ack_due is always at or before an infinite event_due.
    if (ack_due <= event_due) {
      const Ack ack = acks_.front();
      // Taken off the queue before it is sent, so acks_ is already in order if sending leads back
      // to HostSent.
      acks_.erase(acks_.begin());
      if (channel_) channel_->Transmit(nullptr, ack.source, "ZOLT", {}, ack.text);
    } else {
      Fire(e);
    }
  }
}

void ScenarioPlayer::Fire(size_t event) {
  const double due = due_[event];
  std::map<std::string, std::string> fields = TimeFields(local_time_(), scenario_.gps_offset_hours);
  size_t i = event;
  if (i < scenario_.lines.size()) {
    const Scenario::Line& line = scenario_.lines[i];
    // Counted from the due time, not from now, so a late player does not drift. With a period of
    // 10, an event due at 10 and played at 35 fires for 10, 20 and 30 and is next due at 40.
    due_[event] = line.period > 0 ? due + line.period : kInfinity;
    if (channel_) channel_->PrintMonitorLine(ExpandTokens(line.text, fields));
    return;
  }
  i -= scenario_.lines.size();
  if (i < scenario_.connections.size()) {
    due_[event] = kInfinity;
    const std::string& call = scenario_.connections[i].call;
    if (!channel_) return;
    if (scenario_.connections[i].restart) {
      channel_->Restart();
    } else if (call.empty()) {
      channel_->ReportDisconnect();
    } else {
      channel_->ReportConnect(call);
    }
    return;
  }
  i -= scenario_.connections.size();
  const Track& track = scenario_.tracks[i];
  due_[event] = due + track.period;
  // The position belongs to the time the report was due, while the time fields come from the local
  // clock at the moment of firing. Reports played late are thus still spaced along the track.
  const TrackFix fix = TrackPosition(track, due - start_);
  fields["CALL"] = track.call;
  fields["LAT"] = Coordinate(fix.lat, true, "");
  fields["LON"] = Coordinate(fix.lon, false, "");
  fields["NMEALAT"] = Coordinate(fix.lat, true, ",");
  fields["NMEALON"] = Coordinate(fix.lon, false, ",");
  // Rounded before the remainder is taken, so a course of 359.7 prints as 000 and not as 360.
  fields["CCC"] = HeldThreeDigits(std::fmod(Round(fix.course), 360));
  fields["SSS"] = HeldThreeDigits(fix.knots);
  fields["KMH"] = HeldThreeDigits(fix.knots * kKmhPerKnot);
  fields["COMMENT"] = track.comment;
  const std::string text = ExpandTokens(track.text.empty() ? kTrackReportText : track.text, fields);
  if (channel_) channel_->Transmit(nullptr, track.call, track.destination, track.path, text);
}

void ScenarioPlayer::HostSent(const SentFrame& frame) {
  const std::string& text = frame.text;
  const int length = Length(text);
  // Accepts a nine-character call, a colon, the text, and '{' with a single character at the end,
  // which makes 12 the shortest length. Other frames are ignored.
  if (length < 12 || At(text, 10) != ':' || At(text, length - 1) != '{') return;
  auto it = scenario_.acknowledgers.find(Upper(RTrim(Left(text, 9))));
  if (it == scenario_.acknowledgers.end()) return;
  // The answer goes from the addressed call to the sender. If ABC is sent "hi{5", its reply is the
  // sender's call padded to nine, then ":ack5".
  Ack ack{clock_() + it->second, it->first, Pad(frame.source, 9) + ":ack" + Right(text, 1)};
  // Keeps acks_ sorted by due time, which Play and NextEventTime rely on when they look only at
  // the front. Those due at the same time stay in the order they were queued.
  auto at = std::upper_bound(acks_.begin(), acks_.end(), ack.due, [](double due, const Ack& a) { return due < a.due; });
  acks_.insert(at, ack);
}

}  // namespace zolt::tnc2
