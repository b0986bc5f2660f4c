// The frame of one map file: where its area lies, its reference point and
// its units, and the conversion from degrees to the file's map units.
//
// ZOLT draws with a flat projection: a mile is a minute of latitude, and a
// degree of longitude is cos(centre latitude) of a degree of latitude. A
// map's "square" in the map list is a square in that projection. The file
// holds a little more than the square east and west, because the screen is
// wider than it is high: a view that ChooseMap accepts for this map (the
// view's centre plus and minus the range inside the square) shows up to a
// third of the range beyond the square at the sides.
//
// Longitudes are west positive throughout, as the map list and map files
// hold them; an eastern-hemisphere area simply has negative longitudes.
#pragma once

#include <string>
#include <vector>

namespace zolt::mkmap {

struct GeoPoint {
  double lat = 0;  // degrees, north positive
  double lon = 0;  // degrees, west positive
};
using GeoLine = std::vector<GeoPoint>;

// A point in map units before rounding: X grows eastwards and Y southwards
// from the reference point.
struct UnitPoint {
  double x = 0;
  double y = 0;
  bool operator==(const UnitPoint&) const = default;
};
using UnitLine = std::vector<UnitPoint>;

// Area beyond the square at the sides, as a share of the half-size.
inline constexpr double kSideMargin = 1.0 / 6;
// The largest X a map file may hold, with room left for the rounding of the
// reference point.
inline constexpr double kUnitsAcross = 32000;
// Beyond this latitude the flat projection breaks down.
inline constexpr double kPolarLimit = 80;

struct MapFrame {
  double centre_lat = 0;
  double centre_lon = 0;
  double half_size = 0;  // miles, as the map list holds it
  // The data area, degrees (west positive: west > east).
  double north = 0, south = 0, west = 0, east = 0;
  // Header values as the file holds them (each is the 32-bit float that its
  // written text reads back as).
  double ref_lat = 0;
  double ref_lon = 0;
  double units_per_degree = 0;
  // The display's horizontal factor at the centre, 1.2 x cos(latitude).
  double lon_factor = 1.2;
};

// The value a number takes once written in the system's number form and
// read back as a 32-bit float.
double AsWritten(double value);

// Builds the frame of a map of `half_size` miles around a centre; false and
// a message when the area cannot be mapped (too near a pole, more than half
// the globe across).
bool MakeFrame(double centre_lat, double centre_lon, double half_size, MapFrame* frame, std::string* error);

UnitPoint ToUnits(const MapFrame& frame, GeoPoint p);
GeoPoint FromUnits(const MapFrame& frame, UnitPoint u);
// The data area in map units.
struct UnitBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
UnitBox AreaUnits(const MapFrame& frame);
bool Inside(const MapFrame& frame, GeoPoint p);

// A longitude moved by whole turns to lie within half a turn of `reference`,
// so that an area across the date line stays continuous.
double NearLon(double lon, double reference);

// Cuts a polyline to the box: the pieces inside, with points added where
// the line crosses the edges.
std::vector<UnitLine> ClipLine(const UnitLine& line, const UnitBox& box);

}  // namespace zolt::mkmap
