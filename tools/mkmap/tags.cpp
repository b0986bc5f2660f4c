#include "mkmap/tags.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "text/text.h"

namespace zolt::mkmap {
namespace {

struct Box {
  double left, right, top, bottom;
};

// The cells a tag's text covers, one column wider at each end, with the row
// below it: the text ends one column left of the point's column, on the row
// nearest the point.
Box TagBox(const std::string& text, GeoPoint p, double pixels_per_degree, double lon_factor) {
  const double x = -p.lon * pixels_per_degree * lon_factor;
  const double y = -p.lat * pixels_per_degree;
  const double n = Length(text);
  return {x - 8 * n - 16, x + 8, y - 21, y + 7};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool InSquare(const MapFrame& frame, GeoPoint p) {
  const double cos_lat = frame.lon_factor / 1.2;
  return std::fabs(p.lat - frame.centre_lat) * 60 <= frame.half_size &&
         std::fabs(NearLon(p.lon, frame.centre_lon) - frame.centre_lon) * 60 * cos_lat <= frame.half_size;
}

bool TagsOverlap(const std::string& a, GeoPoint pa, const std::string& b, GeoPoint pb, double range,
                 double lon_factor) {
  const double ppd = 12000 / range;
  return Overlap(TagBox(a, pa, ppd, lon_factor), TagBox(b, pb, ppd, lon_factor));
}

std::vector<double> RangeSteps(double min_range, double top_range) {
  std::vector<double> steps;
  for (double r = std::min(min_range, top_range); r <= top_range * 1.0001; r *= 2) steps.push_back(r);
  return steps;
}

std::vector<ChosenTag> ChooseTags(const MapFrame& frame, std::vector<Place> places, double min_range, double top_range,
                                  int max_tags) {
  std::erase_if(places, [&](const Place& p) { return !InSquare(frame, p.pos) || p.name.empty(); });
  std::sort(places.begin(), places.end(), MoreImportant);
  const std::vector<double> steps = RangeSteps(min_range, top_range);
  std::vector<ChosenTag> chosen;
  // One tag a text: a second Springfield on the map would say nothing that
  // tells the two apart.
  std::set<std::string> texts;
  for (const Place& place : places) {
    if (static_cast<int>(chosen.size()) >= max_tags) break;
    if (texts.count(Upper(place.name))) continue;
    const GeoPoint pos{place.pos.lat, NearLon(place.pos.lon, frame.centre_lon)};
    // The widest range from MinRange up at which this tag and every one
    // shown with it, at that range and all closer ones, stand clear.
    double widest = 0;
    for (double range : steps) {
      const bool clear = std::none_of(chosen.begin(), chosen.end(), [&](const ChosenTag& t) {
        return t.max_range >= range && TagsOverlap(place.name, pos, t.text, t.pos, range, frame.lon_factor);
      });
      if (!clear) break;
      widest = range;
    }
    if (widest > 0) {
      chosen.push_back({place.name, pos, widest});
      texts.insert(Upper(place.name));
    }
  }
  return chosen;
}

}  // namespace zolt::mkmap
