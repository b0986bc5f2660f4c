#include "mkmap/writer.h"

#include <algorithm>

#include "platform/disk.h"
#include "text/number.h"

namespace zolt::mkmap {
namespace {

// A header line: the number, a comma and a comment that must not hold one.
std::string HeaderLine(double value, std::string comment) {
  std::erase(comment, ',');
  return NumBare(value) + "," + comment;
}

std::string PenLabel(int colour) {
  switch (colour) {
    case 11:
      return "water";
    case 6:
      return "boundaries";
    case 12:
    case 4:
      return "roads";
    default:
      return "lines";
  }
}

std::string ErrorText(int number) {
  switch (number) {
    case 52:
      return "permission denied";
    case 53:
      return "no such folder";
    case 64:
      return "bad file name";
    default:
      return "device input/output error";
  }
}

}  // namespace

std::vector<std::string> MapListLines(double centre_lat, double centre_lon, double range, double gps_offset,
                                      const std::vector<ListedMap>& maps) {
  std::vector<std::string> lines = {
      HeaderLine(centre_lat, "centre latitude in degrees north"),
      HeaderLine(centre_lon, "centre longitude in degrees west"),
      HeaderLine(range, "default range in miles"),
      HeaderLine(gps_offset, "hours added to GPS UTC for local time"),
  };
  for (const ListedMap& m : maps)
    lines.push_back(m.name + "," + NumBare(m.lat) + "," + NumBare(m.lon) + "," + NumBare(m.half_size));
  return lines;
}

int BodyRecords(const MapFileContent& content) { return RecordsFor(content.lines) + 1; }

std::vector<std::string> MapFileLines(const MapFileContent& content) {
  const MapFrame& f = content.frame;
  std::string title = content.title;
  std::erase(title, ',');
  std::vector<std::string> lines = {
      HeaderLine(f.ref_lat, "latitude of the north-west corner"),
      HeaderLine(f.ref_lon, "longitude of the north-west corner in degrees west"),
      HeaderLine(f.units_per_degree, "map units per degree"),
      HeaderLine(f.half_size, "half the side of the map square in miles"),
      HeaderLine(content.tolerance, "line simplification tolerance in map units"),
      HeaderLine(BodyRecords(content), "records in the body"),
      HeaderLine(content.min_range, "smallest range in miles for this detail"),
      title,
  };
  for (const FileLine& line : content.lines) {
    lines.push_back("0,0," + NumBare(line.colour) + "," + PenLabel(line.colour));
    for (const IntPoint& p : line.points) lines.push_back(NumBare(p.x) + "," + NumBare(p.y));
  }
  // The tag section follows the pen record whose mode is -1; its colour is
  // never drawn.
  lines.push_back("0,-1,15,city tags");
  for (const ChosenTag& t : content.tags)
    lines.push_back(t.text + "," + NumBare(t.pos.lat) + "," + NumBare(t.pos.lon) + "," + NumBare(t.max_range));
  return lines;
}

bool WriteTextFile(const std::string& dir, const std::string& name, const std::vector<std::string>& lines,
                   std::string* error) {
  const Files files(dir, dir, {});
  const int number = files.WriteLines(name, lines);
  if (number != 0) {
    *error = "cannot write " + files.Resolve(name) + ": " + ErrorText(number);
    return false;
  }
  return true;
}

}  // namespace zolt::mkmap
