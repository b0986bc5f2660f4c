// The operator's own line data: roads, other lines (railways, power lines,
// trails) and water, from any vector file GDAL reads (GeoJSON, Shapefile,
// GeoPackage, OpenStreetMap .osm and .pbf extracts ...).
//
// A road's class comes from the file's "highway" field (OpenStreetMap and
// most files made from it) or "fclass" (the Shapefiles made from
// OpenStreetMap): motorway, trunk and primary roads are major, secondary and
// tertiary roads the other roads, residential, unclassified and service
// roads the minor ones; paths and tracks are no roads here. A file without
// such a field holds major roads only.
//
// Lines are railways, power lines, aerial ways and trails by OpenStreetMap's
// keys, or, in a file with an "fclass" (a railways Shapefile), everything
// that is no road. Water is waterways and water areas by OpenStreetMap's
// keys. A file without any of these fields gives all its lines to the kind
// it is read as.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mkmap/frame.h"

namespace zolt::mkmap {

enum class UserKind { Roads, Lines, Water };

enum class RoadClass { Major, Other, Minor, NotARoad };

RoadClass ClassOfRoad(std::string_view highway);

// The lines read, by the layer they go to.
struct UserLines {
  std::vector<GeoLine> major_roads, other_roads, minor_roads, lines, water;
};

// Reads the lines of a file that reach into the area (north, south, west,
// east in degrees, west positive), sorted by kind; polygons give their rings.
// False and a message when the file cannot be read, or when GDAL is missing.
// A file named for several kinds is read once for all of them.
bool ReadUserFile(const std::string& path, const std::vector<UserKind>& kinds, double north, double south,
                  double west, double east, UserLines* out, std::string* error);

// The value of an OpenStreetMap key from GDAL's other_tags field
// ("railway"=>"rail","power"=>"line"); "" when it has none.
std::string OtherTag(std::string_view other_tags, std::string_view key);

}  // namespace zolt::mkmap
