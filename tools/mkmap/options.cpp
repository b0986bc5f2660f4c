#include "mkmap/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "text/number.h"
#include "text/text.h"

namespace zolt::mkmap {
namespace {

bool ParseNumber(const std::string& text, double* out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

bool ParseCentre(const std::string& text, Options* o, std::string* error) {
  const std::vector<std::string> parts = SplitCommas(text);
  double lat = 0, lon = 0;
  if (parts.size() != 2 || !ParseNumber(parts[0], &lat) || !ParseNumber(parts[1], &lon)) {
    *error = "--centre takes LAT,LON in degrees (north and west positive), for example 37.8,122.4";
    return false;
  }
  if (lat < -90 || lat > 90 || lon <= -180 || lon > 180) {
    *error = "--centre " + text + " is not a place on the globe: latitude -90 to 90, longitude -180 to 180";
    return false;
  }
  o->centre_lat = lat;
  o->centre_lon = lon;
  o->centre_given = true;
  return true;
}

bool ParseSizes(const std::string& text, Options* o, std::string* error) {
  const std::vector<std::string> parts = SplitCommas(text);
  if (static_cast<int>(parts.size()) > kMapsWithoutWarning) {
    *error = "too many maps (" + std::to_string(parts.size()) + "): ZOLT's map list holds " +
             std::to_string(kMapListEntries) + " and warns from " + std::to_string(kMapsWithoutWarning + 1) +
             " on: give at most " + std::to_string(kMapsWithoutWarning);
    return false;
  }
  std::set<int> seen;
  std::vector<int> sizes;
  for (const std::string& part : parts) {
    double v = 0;
    if (!ParseNumber(part, &v) || v != std::floor(v) || v < kSmallestSide || v > kWidestSide ||
        !PowerOfTwo(static_cast<int>(v))) {
      *error = "map size '" + Trim(part) + "' is not a power of two from " + std::to_string(kSmallestSide) + " to " +
               std::to_string(kWidestSide) + " (a size is the side of the map's square in miles)";
      return false;
    }
    const int side = static_cast<int>(v);
    if (!seen.insert(side).second) {
      *error = "map size " + std::to_string(side) + " is given twice";
      return false;
    }
    sizes.push_back(side);
  }
  std::sort(sizes.rbegin(), sizes.rend());
  o->sizes = sizes;
  return true;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

std::string Usage() {
  return "usage: zolt-mkmap --centre LAT,LON --sizes SIDE,SIDE... --name NAME [options]\n"
         "Writes MAPLIST.map and one map file per size (NAME followed by the side, .map) for ZOLT.\n"
         "  --centre LAT,LON     centre of every map, degrees, north and west positive (or --center)\n"
         "                       (eastern longitudes are negative, as ZOLT holds them)\n"
         "  --sizes LIST         sides of the nested map squares in miles, powers of two from 2 to 4096,\n"
         "                       for example 512,128,32,8 (the map list holds half of each)\n"
         "  --name NAME          1 to 8 letters, digits, - or _ (files NAME512.map ...)\n"
         "  --range MILES        default range of the map list (64; ZOLT starts at the power of two below)\n"
         "  --gps-offset HOURS   hours added to GPS UTC for local time (0; -8 for US Pacific standard time)\n"
         "  --out DIR            folder for the map set (.)\n"
         "  --resolution R       GSHHG resolution: auto (by map size), h, i, l, c, or f\n"
         "  --gmt PROGRAM        the GMT program (gmt)\n"
         "  --world-places SRC   world places: geonames (libgeonames, the places of 15,000 people or more),\n"
         "                       a GeoNames file (cities15000.txt, cities1000.txt ...) or none\n"
         "  --roads FILE         roads from any vector file GDAL reads (GeoJSON, Shapefile, GeoPackage,\n"
         "                       OpenStreetMap .osm or .pbf)\n"
         "  --lines FILE         railways, power lines and trails from such a file\n"
         "  --water FILE         rivers, streams and lake shores from such a file\n"
         "  --credit TEXT        the source and licence of that data, added to every map's title line\n"
         "  --zone-tab FILE      time-zone cities (/usr/share/zoneinfo/zone1970.tab)\n"
         "  --places FILE        US Census places (/usr/share/weather-util/places.gz)\n"
         "  --zip-areas FILE     ZIP code areas that weigh the places (/usr/share/weather-util/zctas.gz)\n"
         "  --help, -h           this text\n"
         "  --version            the version\n"
         "Options take their value after a blank or an equals sign (--name=HOME).\n"
         "It needs Debian's gmt, gmt-gshhg-low, gmt-gshhg-high, gmt-dcw, tzdata, weather-util-data and\n"
         "libgeonames-dev; --roads, --lines and --water need a build with libgdal-dev.\n"
         "See zolt-mkmap(1).\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options o;
  bool sizes_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string key = args[i], value;
    const size_t eq = key.find('=');
    const bool inline_value = StartsWith(key, "--") && eq != std::string::npos;
    if (inline_value) {
      value = key.substr(eq + 1);
      key = key.substr(0, eq);
    }
    if (key == "--help" || key == "-h") {
      o.help = true;
      continue;
    }
    if (key == "--version") {
      o.version = true;
      continue;
    }
    static const std::set<std::string> kKeys = {"--centre", "--center",   "--range",      "--sizes",
                                                "--name",   "--out",      "--gps-offset", "--resolution",
                                                "--gmt",    "--zone-tab", "--places",     "--zip-areas",
                                                "--world-places", "--roads", "--lines", "--water",
                                                "--credit"};
    if (!kKeys.count(key)) {
      *error = "unknown option '" + args[i] + "'";
      return false;
    }
    if (!inline_value) {
      if (i + 1 >= args.size()) {
        *error = key + " needs a value";
        return false;
      }
      value = args[++i];
    }
    double number = 0;
    if (key == "--centre" || key == "--center") {
      if (!ParseCentre(value, &o, error)) return false;
    } else if (key == "--sizes") {
      if (!ParseSizes(value, &o, error)) return false;
      sizes_given = true;
    } else if (key == "--range") {
      if (!ParseNumber(value, &number) || number <= 0 || number > kWidestRange) {
        *error = "--range must be a number of miles above 0 and at most " + NumBare(kWidestRange);
        return false;
      }
      o.range = number;
    } else if (key == "--gps-offset") {
      if (!ParseNumber(value, &number) || number < -12 || number > 14) {
        *error = "--gps-offset must be a number of hours from -12 to 14";
        return false;
      }
      o.gps_offset = number;
    } else if (key == "--name") {
      if (!ValidName(value)) {
        *error = "--name must be 1 to 8 letters, digits, - or _";
        return false;
      }
      o.name = value;
    } else if (key == "--resolution") {
      const std::string r = Lower(value);
      if (r == "auto") {
        o.resolution = 'a';
      } else if (r.size() == 1 && std::string("chilf").find(r[0]) != std::string::npos) {
        o.resolution = r[0];
      } else {
        *error = "--resolution must be auto, h, i, l, c or f";
        return false;
      }
    } else if (value.empty()) {
      *error = key + " needs a value";
      return false;
    } else if (key == "--out") {
      o.out_dir = value;
    } else if (key == "--gmt") {
      o.gmt = value;
    } else if (key == "--roads") {
      o.roads = value;
    } else if (key == "--lines") {
      o.lines = value;
    } else if (key == "--water") {
      o.water = value;
    } else if (key == "--credit") {
      o.credit = value;
    } else if (key == "--world-places") {
      o.world_places = value;
    } else if (key == "--zone-tab") {
      o.zone_tab = value;
    } else if (key == "--places") {
      o.places = value;
    } else if (key == "--zip-areas") {
      o.zip_areas = value;
    }
  }
  if (!o.help && !o.version) {
    if (!o.centre_given) {
      *error = "--centre LAT,LON is needed";
      return false;
    }
    if (!sizes_given) {
      *error = "--sizes is needed (the sides of the map squares in miles, for example 512,128,32,8)";
      return false;
    }
    if (o.name.empty()) {
      *error = "--name is needed (1 to 8 letters, digits, - or _)";
      return false;
    }
  }
  *options = o;
  return true;
}

}  // namespace zolt::mkmap
