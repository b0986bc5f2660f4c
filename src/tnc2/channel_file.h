// Scenarios: what the air holds for a simulated TNC. A small plain-text file
// of timed monitor lines, stations moving along tracks, connection reports
// and automatic acknowledgers, played into a channel as a clock passes the
// times (docs/TNCSIM.md describes the format).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tnc2/tnc2.h"

namespace zolt::tnc2 {

// Local date and time as seconds since 1970-01-01 00:00:00, counted as if the
// local time zone were UTC (so that the calendar fields read back directly).
using LocalClock = std::function<double()>;
double SystemLocalTime();

// Degrees, north and east positive.
struct Waypoint {
  double lat = 0;
  double lon = 0;
};

struct Track {
  std::string call;
  std::string destination = "ZOLT";
  std::vector<std::string> path;
  double knots = 0;
  double period = 60;
  double first = -1;  // below 0: one period after the start
  std::string comment;
  // The frame text, with {TOKENS}; empty for the position report form.
  std::string text;
  std::vector<Waypoint> points;
};

// Where a track's station is `elapsed` seconds after the start, moving from
// its first waypoint along the others and back to the first, round and round.
struct TrackFix {
  double lat = 0;
  double lon = 0;
  double course = 0;  // degrees true, 0 to 360
  double knots = 0;
};
TrackFix TrackPosition(const Track& track, double elapsed);

// "@{DDHHMM}/{LAT}/{LON}/{CCC}/{SSS}/{COMMENT}"
extern const char kTrackReportText[];

struct Scenario {
  struct Line {
    double first = 0;
    double period = 0;  // 0: printed once
    std::string text;
  };
  // A connection, its end, or a restart of every TNC (a power failure).
  struct Connection {
    double at = 0;
    std::string call;  // "" for the end of the connection
    bool restart = false;
  };
  std::vector<Line> lines;
  std::vector<Connection> connections;
  std::vector<Track> tracks;
  std::map<std::string, double> acknowledgers;  // call, delay in seconds
  // Hours added to a receiver's UTC time to give local time ({GPSHHMMSS}).
  double gps_offset_hours = 0;
};

// `name` is used in the error text: "NAME:LINE: reason".
bool ParseScenario(const std::string& text, const std::string& name, Scenario* out, std::string* error);
bool LoadScenario(const std::string& path, Scenario* out, std::string* error);

// Plays a scenario into a channel. Times in the scenario count from the
// moment the player is made; `clock` gives monotonic seconds, real or
// simulated, and `local_time` the date and time for report time stamps.
class ScenarioPlayer {
 public:
  ScenarioPlayer(Scenario scenario, Channel* channel, std::function<double()> clock, LocalClock local_time);

  // Everything whose time has come, in time order.
  void Play();
  // Monotonic time of the next planned output; infinity when none.
  double NextEventTime() const;
  // A frame a TNC of the channel sent: messages to an acknowledger are
  // answered after its delay.
  void HostSent(const SentFrame& frame);

 private:
  struct Ack {
    double due;
    std::string source;
    std::string text;
  };
  // Index into the events (lines, then connections, then tracks) due first.
  size_t Earliest() const;
  void Fire(size_t event);

  Scenario scenario_;
  Channel* channel_;
  std::function<double()> clock_;
  LocalClock local_time_;
  double start_;
  std::vector<double> due_;  // per event; infinity when done
  std::vector<Ack> acks_;    // in due order
};

// Fills {TOKENS} of a scenario text from `fields` (name to value); {CS} is
// the NMEA checksum of the sentence from the last "$" to the "*" before it.
// Braces that do not name a token stay as they stand.
std::string ExpandTokens(const std::string& text, const std::map<std::string, std::string>& fields);

}  // namespace zolt::tnc2
