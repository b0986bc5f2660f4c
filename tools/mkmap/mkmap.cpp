#include "mkmap/mkmap.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "mkmap/simplify.h"
#include "mkmap/tags.h"
#include "text/number.h"

namespace zolt::mkmap {
namespace {

// Where ZIP code areas near the edge may find their nearest place.
constexpr double kPlaceMargin = 0.5;

std::string Hemispheres(double lat, double lon) {
  return NumBare(std::fabs(lat)) + (lat < 0 ? " S " : " N ") + NumBare(std::fabs(lon)) + (lon < 0 ? " E" : " W");
}

}  // namespace

char AutoResolution(double half_size, bool full_available) {
  if (half_size >= 1024) return 'i';
  if (half_size >= 128 || !full_available) return 'h';
  return 'f';
}

bool PlanMaps(const Options& options, std::vector<PlannedMap>* plan, std::string* error) {
  plan->clear();
  const bool full_available = options.resolution == 'a' && ResolutionAvailable(options.gmt, 'f');
  for (size_t i = 0; i < options.sizes.size(); ++i) {
    PlannedMap m;
    m.side = options.sizes[i];
    const double half_size = m.side / 2.0;
    m.file_name = options.name + std::to_string(m.side) + ".map";
    m.resolution = options.resolution == 'a' ? AutoResolution(half_size, full_available) : options.resolution;
    m.top_range = i == 0 ? kWidestRange : half_size / 2;
    if (!MakeFrame(options.centre_lat, options.centre_lon, half_size, &m.frame, error)) return false;
    plan->push_back(m);
  }
  for (size_t i = 0; i < plan->size(); ++i)
    (*plan)[i].min_range_cap = i + 1 < plan->size() ? (*plan)[i + 1].top_range : (*plan)[i].top_range;
  return true;
}

double SourceResolution(char resolution) {
  const double km = resolution == 'f'   ? 0.04
                    : resolution == 'h' ? 0.2
                    : resolution == 'i' ? 1
                    : resolution == 'l' ? 5
                                        : 25;
  return km / 111.2;
}

double MinRangeFor(double tolerance, double units_per_degree, char resolution) {
  // Rounding to whole units moves a point by up to half a unit each way,
  // X counting 1.2 times as much as Y on the screen.
  const double detail =
      std::max((tolerance + 0.5 * std::hypot(1.0, 1.2)) / units_per_degree, SourceResolution(resolution));
  const double needed = detail * 12000 / kDetailPixels;
  double range = kFinestRange;
  while (range < needed) range *= 2;
  return range;
}

int LayerColour(Layer layer) { return layer == Layer::Boundaries ? 6 : 11; }

std::vector<SourceLine> PrepareLines(const MapFrame& frame, const LayerLines& layers) {
  const UnitBox box = AreaUnits(frame);
  std::vector<SourceLine> lines;
  for (const auto& [layer, geo_lines] : layers) {
    for (const GeoLine& geo : geo_lines) {
      UnitLine units;
      for (const GeoPoint& p : geo) units.push_back(ToUnits(frame, p));
      for (UnitLine& piece : ClipLine(units, box)) lines.push_back({LayerColour(layer), std::move(piece)});
    }
  }
  return JoinLines(std::move(lines));
}

BuiltMap BuildMap(const PlannedMap& map, const LayerLines& layers, const std::vector<Place>& places) {
  BuiltMap built;
  const MapFrame& frame = map.frame;
  const std::vector<SourceLine> lines = PrepareLines(frame, layers);
  const bool has_coast = std::any_of(layers.begin(), layers.end(), [&](const auto& layer) {
    if (layer.first != Layer::Coast) return false;
    for (const GeoLine& line : layer.second)
      for (const GeoPoint& p : line)
        if (Inside(frame, p)) return true;
    return false;
  });
  if (!has_coast) built.notes.push_back("no coastline or lake shore in this area");

  // One record is the pen record that starts the tag section.
  FitResult fit = SimplifyToFit(lines, frame.lon_factor, kMapRecords - 1);
  built.source_points = fit.source_points;
  built.source_lines = static_cast<int>(lines.size());

  MapFileContent& c = built.content;
  c.frame = frame;
  c.lines = std::move(fit.lines);
  c.tolerance = AsWritten(std::round(fit.tolerance * 100) / 100);
  c.min_range = MinRangeFor(fit.tolerance, frame.units_per_degree, map.resolution);
  if (c.min_range > map.min_range_cap) {
    built.notes.push_back("its detail holds down to range " + NumBare(c.min_range) + "; MinRange is held at " +
                          NumBare(map.min_range_cap) + " so that zooming in reaches the next map");
    c.min_range = map.min_range_cap;
  }
  c.tags = ChooseTags(frame, places, c.min_range, map.top_range);
  c.title = map.file_name + " " + std::to_string(map.side) + " miles across around " +
            Hemispheres(frame.centre_lat, frame.centre_lon) + " from GSHHG " + ResolutionName(map.resolution) +
            " resolution by zolt-mkmap";
  built.records = BodyRecords(c);
  return built;
}

bool LoadPlaces(const Options& options, const MapFrame& widest, char resolution, std::vector<Place>* places,
                std::string* error) {
  std::vector<Place> all;
  if (!ReadZoneTab(options.zone_tab, &all, error)) return false;
  CountyParts counties;
  if (!ReadCensusPlaces(options.places, &all, &counties, error)) return false;
  std::vector<GeoPoint> zips;
  if (!ReadZipAreas(options.zip_areas, &zips, error)) return false;

  MapFrame around = widest;
  around.north += kPlaceMargin;
  around.south -= kPlaceMargin;
  around.west += kPlaceMargin;
  around.east -= kPlaceMargin;
  std::erase_if(all, [&](const Place& p) { return !Inside(around, p.pos); });
  std::erase_if(zips, [&](const GeoPoint& p) { return !Inside(around, p); });
  *places = DropDuplicates(std::move(all));
  std::vector<GeoPoint> census_points;
  std::vector<size_t> census_index;
  for (size_t i = 0; i < places->size(); ++i) {
    if ((*places)[i].kind == kZoneCity) continue;
    census_points.push_back((*places)[i].pos);
    census_index.push_back(i);
  }
  std::vector<bool> census_at_sea;
  if (!PointsAtSea(options.gmt, resolution, census_points, &census_at_sea, error)) return false;
  std::vector<bool> at_sea(places->size(), false);
  for (size_t k = 0; k < census_index.size(); ++k) at_sea[census_index[k]] = census_at_sea[k];
  MovePlacesAtSea(places, at_sea, counties, zips);
  WeighPlaces(places, zips);
  return true;
}

int RunMkmap(const Options& options, std::ostream& out, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  std::vector<PlannedMap> plan;
  if (!PlanMaps(options, &plan, &error)) {
    err << "zolt-mkmap: " << error << "\n";
    return 1;
  }
  if (options.centre_lon < 0)
    out << "note: the centre is east of Greenwich; longitudes are written west positive, so negative, and ZOLT's"
           " cursor readout shows them with E\n";
  if (std::exp2(std::floor(std::log2(options.range))) != options.range)
    out << "note: ZOLT starts at range " << NumBare(std::exp2(std::floor(std::log2(options.range))))
        << ", the power of two at or below " << NumBare(options.range) << "\n";

  std::vector<Place> places;
  if (!LoadPlaces(options, plan.front().frame, kSeaTestResolution, &places, &error)) {
    err << "zolt-mkmap: " << error << "\n";
    return 1;
  }
  out << places.size() << " places in the area\n";

  std::vector<ListedMap> listed;
  for (const PlannedMap& map : plan) {
    LayerLines layers;
    for (Layer layer : {Layer::Coast, Layer::Rivers, Layer::Boundaries}) {
      std::vector<GeoLine> lines;
      if (!ReadLayer(options.gmt, layer, map.resolution, map.frame, &lines, &error)) {
        err << "zolt-mkmap: " << error << "\n";
        return 1;
      }
      layers.push_back({layer, std::move(lines)});
    }
    const BuiltMap built = BuildMap(map, layers, places);
    const MapFileContent& c = built.content;
    out << map.file_name << ": " << map.side << " miles across, GSHHG " << ResolutionName(map.resolution) << ": "
        << built.source_points << " points in " << built.source_lines << " lines, " << built.records
        << " records after simplifying (tolerance" << NumText(c.tolerance)
        << " units =" << NumText(std::round(c.tolerance / c.frame.units_per_degree * 60 * 1e4) / 1e4)
        << " miles), MinRange" << NumText(c.min_range) << ", " << c.tags.size() << " tags\n";
    for (const std::string& note : built.notes) out << "  note: " << note << "\n";
    if (!WriteTextFile(options.out_dir, map.file_name, MapFileLines(c), &error)) {
      err << "zolt-mkmap: " << error << "\n";
      return 1;
    }
    listed.push_back({map.file_name, map.frame.centre_lat, map.frame.centre_lon, map.frame.half_size});
  }
  // The list is written last, so that it never names a map not yet written.
  if (!WriteTextFile(options.out_dir, "MAPLIST.map",
                     MapListLines(options.centre_lat, options.centre_lon, options.range, options.gps_offset, listed),
                     &error)) {
    err << "zolt-mkmap: " << error << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out << "MAPLIST.map and " << listed.size() << " maps written to " << options.out_dir << " in"
      << NumText(std::round(seconds * 10) / 10) << " seconds\n";
  return 0;
}

}  // namespace zolt::mkmap
