// The command line of zolt-mkmap.
#pragma once

#include <string>
#include <vector>

namespace zolt::mkmap {

struct Options {
  // The centre of every map, degrees, north and west positive (as the map
  // list holds it: an eastern longitude is negative).
  double centre_lat = 0;
  double centre_lon = 0;
  bool centre_given = false;
  // The default range of the map list, miles.
  double range = 64;
  // The sides of the map squares in miles, widest first; the map list holds
  // half of each (MapHalfSize).
  std::vector<int> sizes;
  std::string name;
  std::string out_dir = ".";
  double gps_offset = 0;
  // c l i h f, or 'a' for a resolution chosen by map size.
  char resolution = 'a';
  std::string gmt = "gmt";
  // The world gazetteer: "geonames" (libgeonames), "none" or a GeoNames file.
  std::string world_places = "geonames";
  std::string zone_tab = "/usr/share/zoneinfo/zone1970.tab";
  std::string places = "/usr/share/weather-util/places.gz";
  std::string zip_areas = "/usr/share/weather-util/zctas.gz";
  // The operator's own line data, any vector file GDAL reads ("" for none).
  std::string roads, lines, water;
  // Text added to every map's title line: the source and licence of the
  // operator's data.
  std::string credit;
  bool help = false;
  bool version = false;
};

inline constexpr int kSmallestSide = 2;
inline constexpr int kWidestSide = 4096;
// The map list holds 40 entries, and ZOLT warns "Too many MAPS" from 38 on.
inline constexpr int kMapListEntries = 40;
inline constexpr int kMapsWithoutWarning = 37;
inline constexpr double kWidestRange = 2048;

// False and a message for anything that would not give a map set ZOLT can
// read.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);
std::string Usage();

}  // namespace zolt::mkmap
