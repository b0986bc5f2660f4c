// City tags of a map file and the range up to which each is shown.
//
// ZOLT prints a tag on the text row nearest its point, ending one column
// left of it, while the range does not exceed the tag's TagMaxRange. Tags
// are taken largest place first; each is given the widest range at which
// neither it nor any larger tag shown with it would overlap another (with a
// column to spare at each end and a free row between rows of tags), at that
// range and at every closer one down to the map's MinRange. A place that
// would overlap a larger one even at MinRange gets no tag, nor does a place
// whose text a larger one's tag already has; at most 80 are kept. At wide ranges only a few large places are far enough apart, so the
// map is not crowded.
#pragma once

#include <string>
#include <vector>

#include "mkmap/frame.h"
#include "mkmap/places.h"

namespace zolt::mkmap {

inline constexpr int kTagsPerMap = 80;

struct ChosenTag {
  std::string text;
  GeoPoint pos;
  double max_range = 0;
};

// Whether two tags overlap on the screen at a range: the pixel position of
// each from the map centre (ToScreen's scale, EGA proportions; on CGA rows
// and pixels shrink alike) and its text's cell box.
bool TagsOverlap(const std::string& a, GeoPoint pa, const std::string& b, GeoPoint pb, double range, double lon_factor);

// The ranges a map is drawn at: powers of two from min_range to top_range.
std::vector<double> RangeSteps(double min_range, double top_range);

// Whether a point lies in the map's square (the map list's centre and
// half-size), not only in the area the file holds beyond it at the sides.
bool InSquare(const MapFrame& frame, GeoPoint p);

// Places inside the map's square, in order of importance, with their ranges.
std::vector<ChosenTag> ChooseTags(const MapFrame& frame, std::vector<Place> places, double min_range, double top_range,
                                  int max_tags = kTagsPerMap);

}  // namespace zolt::mkmap
