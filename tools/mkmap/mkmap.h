// Making a map set: the plan of nested maps, each map's content from the
// sources, and the files.
//
// Every map is a square centred on the given centre, its side one of the
// sizes; the map list holds them widest first, so that ChooseMap (which
// takes the last entry whose square holds the view) picks the most detailed
// map that holds the view and falls back to the widest.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mkmap/frame.h"
#include "mkmap/gmt.h"
#include "mkmap/options.h"
#include "mkmap/places.h"
#include "mkmap/simplify.h"
#include "mkmap/writer.h"

namespace zolt::mkmap {

inline constexpr int kMapRecords = 1000;
// The error a map may show at its MinRange, in pixels.
inline constexpr double kDetailPixels = 2;
// No MinRange below this: closer views than a quarter mile show nothing new.
inline constexpr double kFinestRange = 0.25;
// The shorelines that tell whether a census point is at sea: the
// intermediate ones, on which islets such as the Farallones do not show.
inline constexpr char kSeaTestResolution = 'i';

struct PlannedMap {
  std::string file_name;  // NAME + side + ".map"
  int side = 0;           // miles
  char resolution = 'h';
  // The widest range at which ZOLT draws this map for a view centred on
  // the map centre: below the half-size for the nested maps (ChooseMap wants
  // the view's square strictly inside), any range for the widest, which is
  // the default.
  double top_range = 0;
  // The largest MinRange that still lets PgDn reach the next, more detailed
  // map: a redraw below MinRange doubles the range back while this map is on
  // the screen, so MinRange must not exceed the range at which the next map
  // takes over (for the last map, its own widest range).
  double min_range_cap = 0;
  MapFrame frame;
};

// The GSHHG resolution for a map when none is asked for: full (when GMT has
// it, else high) for the detailed maps, high for the wide ones, whose
// records allow no finer detail anyway, intermediate for the widest.
char AutoResolution(double half_size, bool full_available);

// Whether a map's area reaches across the 180th meridian (its data area,
// the square and the margins at its sides).
bool CrossesDateLine(const MapFrame& frame);

// The maps of the set; false and a message for a map ZOLT could not use,
// one across the 180th meridian among them.
bool PlanMaps(const Options& options, std::vector<PlannedMap>* plan, std::string* error);

// GSHHG's own resolution (the tolerance its makers simplified with), in
// degrees of latitude.
double SourceResolution(char resolution);

// The smallest power-of-two range (not below kFinestRange) at which both the
// simplification tolerance (with the rounding to whole units) and the
// source's resolution stay within kDetailPixels.
double MinRangeFor(double tolerance, double units_per_degree, char resolution);

// The layers of one map as read from the source, in drawing order.
using LayerLines = std::vector<std::pair<Layer, std::vector<GeoLine>>>;

int LayerColour(Layer layer);
// The order in which layers get the records when not all fit: coast,
// borders, major roads, water, other roads, lines.
int LayerPriority(Layer layer);
// The name of a priority in the report.
std::string PriorityName(int priority);
// Minor roads show on maps of this side and less.
inline constexpr int kMinorRoadSide = 32;

// The lines cut to the map's area and in map units, joined where the source
// cut them into tiles.
std::vector<SourceLine> PrepareLines(const MapFrame& frame, const LayerLines& layers);

struct BuiltMap {
  MapFileContent content;
  int source_points = 0;
  int source_lines = 0;
  int records = 0;
  // By priority, what each layer kept.
  std::map<int, PriorityCount> kept;
  std::vector<std::string> notes;
};

// The largest tolerance a map is simplified with before its lines are taken
// by priority: 2 pixels at the widest range the map is drawn at.
double MaxTolerance(const PlannedMap& map);

// Simplifies the lines to fit the records, sets MinRange and chooses the
// city tags.
BuiltMap BuildMap(const PlannedMap& map, const LayerLines& layers, const std::vector<Place>& places,
                  const std::string& credit = "");

// OpenStreetMap's own file forms, whose maps carry its credit and licence in
// their title line.
bool OpenStreetMapFile(const std::string& path);
inline constexpr char kOsmCredit[] = " (c) OpenStreetMap contributors ODbL";

// Reads the places for the area of the widest map (the world gazetteer,
// time-zone cities and US census places, weighed by ZIP code areas), and
// moves census points that lie at sea by the shorelines of `resolution`.
bool LoadPlaces(const Options& options, const MapFrame& widest, char resolution, std::vector<Place>* places,
                std::string* error);

// The whole run: 0 when the set was written, 1 with a message on `err`.
int RunMkmap(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace zolt::mkmap
