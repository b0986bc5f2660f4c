#include "mkmap/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/number.h"

namespace zolt::mkmap {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The smallest written value at or above `at_least`, from `start` up. The
// system writes 7 significant digits, so the written value may lie below
// the float it was written from.
double WrittenAtLeast(double start, double at_least) {
  float f = static_cast<float>(start);
  while (AsWritten(f) < at_least) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return AsWritten(f);
}

}  // namespace

double AsWritten(double value) { return static_cast<float>(Val(NumBare(value))); }

double NearLon(double lon, double reference) {
  while (lon - reference > 180) lon -= 360;
  while (lon - reference < -180) lon += 360;
  return lon;
}

bool MakeFrame(double centre_lat, double centre_lon, double half_size, MapFrame* frame, std::string* error) {
  if (!(half_size > 0)) {
    *error = "the map size must be above 0 miles";
    return false;
  }
  if (std::fabs(centre_lat) > kPolarLimit) {
    *error = "the centre latitude " + NumBare(centre_lat) + " is nearer a pole than " + NumBare(kPolarLimit) +
             " degrees: ZOLT's flat map projection cannot show it";
    return false;
  }
  MapFrame f;
  f.centre_lat = centre_lat;
  f.centre_lon = centre_lon;
  f.half_size = half_size;
  const double cos_lat = std::cos(centre_lat / kDegreesPerRadian);
  const double lat_half = half_size / 60;
  const double lon_half = half_size * (1 + kSideMargin) / (60 * cos_lat);
  f.north = centre_lat + lat_half;
  f.south = centre_lat - lat_half;
  if (f.north > 89 || f.south < -89) {
    *error = "a map " + NumBare(2 * half_size) + " miles across around latitude " + NumBare(centre_lat) +
             " reaches past the pole: give smaller sizes";
    return false;
  }
  if (lon_half > 90) {
    *error = "a map " + NumBare(2 * half_size) + " miles across around latitude " + NumBare(centre_lat) +
             " spans more than half the globe: give smaller sizes";
    return false;
  }
  f.west = centre_lon + lon_half;
  f.east = centre_lon - lon_half;
  f.units_per_degree = AsWritten(std::floor(kUnitsAcross / (2 * std::max(lon_half, lat_half))));
  // The reference point sits just outside the north-west corner, so that
  // every X inside the area rounds to 1 or more (X = 0 is a pen record) and
  // every Y to 0 or more.
  const double unit = 1 / f.units_per_degree;
  f.ref_lat = WrittenAtLeast(f.north + 2 * unit, f.north + 0.5 * unit);
  f.ref_lon = WrittenAtLeast(f.west + 2 * unit, f.west + 0.5 * unit);
  f.lon_factor = 1.2 * cos_lat;
  *frame = f;
  return true;
}

UnitPoint ToUnits(const MapFrame& frame, GeoPoint p) {
  return {(frame.ref_lon - NearLon(p.lon, frame.centre_lon)) * frame.units_per_degree,
          (frame.ref_lat - p.lat) * frame.units_per_degree};
}

GeoPoint FromUnits(const MapFrame& frame, UnitPoint u) {
  return {frame.ref_lat - u.y / frame.units_per_degree, frame.ref_lon - u.x / frame.units_per_degree};
}

UnitBox AreaUnits(const MapFrame& frame) {
  const UnitPoint nw = ToUnits(frame, {frame.north, frame.west});
  const UnitPoint se = ToUnits(frame, {frame.south, frame.east});
  return {nw.x, nw.y, se.x, se.y};
}

bool Inside(const MapFrame& frame, GeoPoint p) {
  const double lon = NearLon(p.lon, frame.centre_lon);
  return p.lat >= frame.south && p.lat <= frame.north && lon <= frame.west && lon >= frame.east;
}

std::vector<UnitLine> ClipLine(const UnitLine& line, const UnitBox& box) {
  std::vector<UnitLine> pieces;
  UnitLine current;
  auto flush = [&] {
    if (current.size() >= 2) pieces.push_back(std::move(current));
    current.clear();
  };
  auto inside = [&](UnitPoint p) { return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1; };
  if (line.size() == 1 && inside(line[0])) return {};
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const UnitPoint a = line[i], b = line[i + 1];
    // Liang-Barsky: the part of segment a..b inside the box, as t0..t1.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    bool visible = true;
    for (int k = 0; k < 4 && visible; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) visible = false;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0) {
          t0 = std::max(t0, t);
        } else {
          t1 = std::min(t1, t);
        }
        if (t0 > t1) visible = false;
      }
    }
    if (!visible) {
      flush();
      continue;
    }
    const UnitPoint from = t0 == 0 ? a : UnitPoint{a.x + t0 * dx, a.y + t0 * dy};
    const UnitPoint to = t1 == 1 ? b : UnitPoint{a.x + t1 * dx, a.y + t1 * dy};
    if (current.empty() || !(current.back() == from)) {
      flush();
      current.push_back(from);
    }
    current.push_back(to);
    if (t1 < 1) flush();
  }
  flush();
  return pieces;
}

}  // namespace zolt::mkmap
