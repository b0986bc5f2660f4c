// The texts of MAPLIST.map and of a map file, and writing them: CR LF line
// ends, through a temporary file renamed over the old one when complete.
//
// The readers take a header line as a number, a comma and a comment that
// ends at the next comma, so no comment written here holds a comma.
#pragma once

#include <string>
#include <vector>

#include "mkmap/frame.h"
#include "mkmap/simplify.h"
#include "mkmap/tags.h"

namespace zolt::mkmap {

struct ListedMap {
  std::string name;  // file name, e.g. SFBAY512.map
  double lat = 0;
  double lon = 0;
  double half_size = 0;
};

// The four header lines (centre latitude and longitude, default range, GPS
// hour offset), then one entry per map in the order given (widest first).
std::vector<std::string> MapListLines(double centre_lat, double centre_lon, double range, double gps_offset,
                                      const std::vector<ListedMap>& maps);

struct MapFileContent {
  MapFrame frame;
  std::vector<FileLine> lines;
  std::vector<ChosenTag> tags;
  double tolerance = 0;  // map units
  double min_range = 0;  // miles
  std::string title;
};

// Records the body takes: the lines' pen and point records and the pen
// record that starts the tag section.
int BodyRecords(const MapFileContent& content);

// Eight header lines (reference latitude and longitude, units per degree,
// half-size, tolerance, records, MinRange, title), the body, the tag section.
std::vector<std::string> MapFileLines(const MapFileContent& content);

// Writes the lines into a folder (made when missing); false and a message
// when it cannot.
bool WriteTextFile(const std::string& dir, const std::string& name, const std::vector<std::string>& lines,
                   std::string* error);

}  // namespace zolt::mkmap
