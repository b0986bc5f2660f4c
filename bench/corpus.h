// A busy channel of a chosen number of stations, for the benchmarks and for
// comparing two builds on the same traffic: monitor lines as a TNC prints
// them (position reports with and without a time, objects, messages to the
// operator and to others, GGA, GLL and VTG sentences, beacons and
// identification frames), the stations picked at random, deterministic from
// a seed. Time moves one second every 15 lines, about what a 9600 baud
// channel carries, from 2026-06-30 12:00:00; the times in the reports follow
// it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zolt::bench {

inline constexpr int kCorpusBurst = 15;

class Corpus {
 public:
  Corpus(int stations, uint32_t seed) : stations_(stations < 1 ? 1 : stations), seed_(seed ? seed : 1) {}

  // The line number `n` (from 0) of the channel; call in order.
  std::string Line(long n) {
    const long second = n / kCorpusBurst;
    const int station = static_cast<int>(Next(static_cast<uint32_t>(stations_)));
    const std::string from = Call(station);
    const uint32_t kind = Next(100);
    char buf[256];
    const std::string stamp = Stamp(second);
    // Each station has its own place and drifts a little.
    const double lat = 3700 + (station % 97) * 0.61 + (second % 600) * 0.001;
    const double lon = 12200 + (station % 89) * 0.53 + (second % 900) * 0.001;
    if (kind < 25) {  // a report with a time, moving or standing
      if (Next(3) == 0) {
        std::snprintf(buf, sizeof buf, "%s>ZOLT,WIDE:@%s/%07.2fN/%08.2fW/standing %u", from.c_str(), stamp.c_str(), lat,
                      lon, Next(4));
      } else {
        std::snprintf(buf, sizeof buf, "%s>ZOLT,WIDE:@%s/%07.2fN/%08.2fW/%03u/%03u/mobile %u", from.c_str(),
                      stamp.c_str(), lat, lon, Next(360), Next(80), station % 50);
      }
    } else if (kind < 37) {  // a report without a time
      std::snprintf(buf, sizeof buf, "%s>BEACON:!%07.2fN/%08.2fW/fixed site %d", from.c_str(), lat, lon, station % 30);
    } else if (kind < 45) {  // an object reported by the station
      std::snprintf(buf, sizeof buf, "%s>ZOLT:OBJ%-6d*%s/%07.2fN/%08.2fW/000/000/object", from.c_str(),
                    static_cast<int>(Next(static_cast<uint32_t>(stations_) / 4 + 1)), stamp.c_str(), lat, lon);
    } else if (kind < 49) {  // a message to the operator
      std::snprintf(buf, sizeof buf, "%s>ZOLT:N0CALL   :hello %ld{%u", from.c_str(), n, Next(9) + 1);
    } else if (kind < 53) {  // a message to another station
      std::snprintf(buf, sizeof buf, "%s>ZOLT:%-9s:for you %ld", from.c_str(),
                    Call(static_cast<int>(Next(static_cast<uint32_t>(stations_)))).c_str(), n);
    } else if (kind < 58) {  // a navigation receiver's fix
      const long t = 120000 + second % 10000;
      std::snprintf(buf, sizeof buf, "%s>BEACON:$GPGGA,%06ld,%07.2f,N,%08.2f,W,1,05,1.5,100,M,,,,*47", from.c_str(), t,
                    lat, lon);
      pending_vtg_ = Next(2) == 0;
    } else if (kind < 62) {
      std::snprintf(buf, sizeof buf, "%s>BEACON:$GPGLL,%07.2f,N,%08.2f,W,%06ld,A*2C", from.c_str(), lat, lon,
                    120000 + second % 10000);
    } else if (kind < 65 && pending_vtg_) {  // the course and speed after a fix
      std::snprintf(buf, sizeof buf, "$GPVTG,%03u,T,034,M,%03u,N,009,K*4A", Next(360), Next(40));
      pending_vtg_ = false;
    } else if (kind < 70) {  // an identification frame
      std::snprintf(buf, sizeof buf, "%s>ID:%s identification", from.c_str(), from.c_str());
    } else if (kind < 72) {  // the query, and a ping
      std::snprintf(buf, sizeof buf, "%s>BEACON:%s", from.c_str(), Next(4) == 0 ? "?ZOLT?" : "Ping! check");
    } else {  // a beacon, mostly the station's usual text
      const uint32_t text = Next(10) == 0 ? Next(1000) : static_cast<uint32_t>(station % 7);
      std::snprintf(buf, sizeof buf, "%s>%s:Beacon %u from %s on the net", from.c_str(), Next(5) == 0 ? "CQ" : "BEACON",
                    text, from.c_str());
    }
    return buf;
  }

  // Station `i`'s call: prefixes of different lengths, some with an SSID,
  // so that the keys are 4 to 9 characters long.
  static std::string Call(int i) {
    static const char* const kPrefixes[] = {"KB6", "W6", "KE6", "N6", "AA6", "WB6"};
    const char* prefix = kPrefixes[i % 6];
    int k = i / 6;
    std::string call = prefix;
    const int letters = (i % 6 == 1 || i % 6 == 3) && k < 26 * 26 ? 2 : 3;
    std::string tail;
    for (int l = 0; l < letters; ++l) {
      tail.insert(tail.begin(), static_cast<char>('A' + k % 26));
      k /= 26;
    }
    call += tail;
    if (i % 7 == 3) call += "-9";
    if (k > 0) call += std::to_string(k);  // past 17,576 per prefix
    return call;
  }

 private:
  uint32_t Next(uint32_t n) {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return n ? seed_ % n : 0;
  }

  // DDHHMM of the simulated clock `second` seconds after the start.
  static std::string Stamp(long second) {
    const long t = 12 * 3600 + second;
    const long day = t / 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", static_cast<int>(day == 0 ? 30 : day % 100),
                  static_cast<int>(t % 86400 / 3600), static_cast<int>(t % 3600 / 60));
    return buf;
  }

  int stations_;
  uint32_t seed_;
  bool pending_vtg_ = false;
};

// The corpus as a scenario script for the runner: a configured own station
// (N0CALL in San Francisco, so no first-run questions) on a silent TNC, the
// lines in bursts of 15 a second, a screen snapshot and a state dump a
// quarter of the way, half way and at the end.
inline std::string CorpusScript(int stations, long lines, uint32_t seed) {
  std::string script =
      "clock 2026-06-30 12:00:00\ntnc raw\n"
      "file \\CFIG108.ZOL\nN0CALL    301200 +301200/3745.00N/12225.00W/Corpus\nCOM1:\nTNC\n9600\n 0 \n 37.75 \n"
      " 122.4 \n 20 \n\n\nRELAY\n\n 0 \nend\nstart\nwait 2\n";
  script.reserve(script.size() + static_cast<size_t>(lines) * 70);
  Corpus corpus(stations, seed);
  for (long n = 0; n < lines; ++n) {
    script += "rx ";
    script += corpus.Line(n);
    script += '\n';
    if ((n + 1) % kCorpusBurst == 0) script += "wait 1\n";
    if (n + 1 == lines / 4 || n + 1 == lines / 2) {
      const std::string name = n + 1 == lines / 4 ? "quarter" : "half";
      script += "snap " + name + "\nstate " + name + "\n";
    }
  }
  script += "wait 5\nsnap end\nstate end\n";
  return script;
}

}  // namespace zolt::bench
