#include "mkmap/mkmap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "mkmap/simplify.h"
#include "mkmap/tags.h"
#include "mkmap/vector.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt::mkmap {
namespace {

// Where ZIP code areas near the edge may find their nearest place.
constexpr double kPlaceMargin = 0.5;

std::string Hemispheres(double lat, double lon) {
  return NumBare(std::fabs(lat)) + (lat < 0 ? " S " : " N ") + NumBare(std::fabs(lon)) + (lon < 0 ? " E" : " W");
}

}  // namespace

bool OpenStreetMapFile(const std::string& path) {
  const std::string name = Lower(std::filesystem::path(path).filename().string());
  return EndsWith(name, ".osm") || EndsWith(name, ".pbf") || EndsWith(name, ".osm.bz2");
}

bool CrossesDateLine(const MapFrame& frame) { return frame.west > 180 || frame.east < -180; }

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
    if (CrossesDateLine(m.frame)) {
      *error = "the " + std::to_string(m.side) + "-mile map around " +
               Hemispheres(options.centre_lat, options.centre_lon) +
               " reaches across the 180th meridian: ZOLT holds longitudes from 180 W to 180 E, so it would plot the"
               " stations on its far side half a world away; give smaller sizes or move the centre to keep every"
               " map on one side of it";
      return false;
    }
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

int LayerColour(Layer layer) {
  switch (layer) {
    case Layer::Boundaries:
    case Layer::UserLines:
      return 6;
    case Layer::MajorRoads:
      return 12;
    case Layer::OtherRoads:
    case Layer::MinorRoads:
      return 4;
    default:
      return 11;
  }
}

int LayerPriority(Layer layer) {
  switch (layer) {
    case Layer::Coast:
      return 0;
    case Layer::Boundaries:
      return 1;
    case Layer::MajorRoads:
      return 2;
    case Layer::Rivers:
    case Layer::UserWater:
      return 3;
    case Layer::OtherRoads:
    case Layer::MinorRoads:
      return 4;
    default:
      return 5;
  }
}

std::string PriorityName(int priority) {
  static const char* const kNames[] = {"coast", "borders", "major roads", "water", "other roads", "lines"};
  return priority >= 0 && priority < 6 ? kNames[priority] : "other";
}

double MaxTolerance(const PlannedMap& map) {
  return kDetailPixels * map.frame.units_per_degree * map.top_range / 12000;
}

std::vector<SourceLine> PrepareLines(const MapFrame& frame, const LayerLines& layers) {
  const UnitBox box = AreaUnits(frame);
  std::vector<SourceLine> lines;
  for (const auto& [layer, geo_lines] : layers) {
    for (const GeoLine& geo : geo_lines) {
      UnitLine units;
      for (const GeoPoint& p : geo) units.push_back(ToUnits(frame, p));
      for (UnitLine& piece : ClipLine(units, box))
        lines.push_back({LayerColour(layer), std::move(piece), LayerPriority(layer)});
    }
  }
  return JoinLines(std::move(lines));
}

BuiltMap BuildMap(const PlannedMap& map, const LayerLines& layers, const std::vector<Place>& places,
                  const std::string& credit) {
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
  FitResult fit = SimplifyToFit(lines, frame.lon_factor, kMapRecords - 1, 0.5, MaxTolerance(map));
  built.source_points = fit.source_points;
  built.kept = fit.kept;
  for (const auto& [priority, count] : fit.kept)
    if (fit.by_priority && count.lines < count.source_lines)
      built.notes.push_back(PriorityName(priority) + ": " + std::to_string(count.lines) + " of " +
                            std::to_string(count.source_lines) + " lines kept, " + std::to_string(count.records) +
                            " records; the records ran out");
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
            " resolution" + credit + " by zolt-mkmap";
  built.records = BodyRecords(c);
  return built;
}

bool LoadPlaces(const Options& options, const MapFrame& widest, char resolution, std::vector<Place>* places,
                std::string* error) {
  std::vector<Place> all;
  if (!ReadWorldPlaces(options.world_places, &all, error)) return false;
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
    // Only the census puts points in a place's water.
    if ((*places)[i].state.empty()) continue;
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

  // The operator's own files, read once for the area of the widest map.
  UserLines user;
  // The sources the licences ask to name: GeoNames (CC BY 4.0) for the world
  // places, OpenStreetMap (ODbL) for its extracts.
  std::string credit = options.world_places == kNoGazetteer ? "" : " and GeoNames places";
  const MapFrame& widest = plan.front().frame;
  // Each file once, for every kind it is named for.
  std::vector<std::pair<std::string, std::vector<UserKind>>> files;
  for (const auto& [named, kind] :
       {std::pair{options.roads, UserKind::Roads}, std::pair{options.lines, UserKind::Lines},
        std::pair{options.water, UserKind::Water}}) {
    const std::string& path = named;
    if (path.empty()) continue;
    const auto same = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == path; });
    if (same != files.end()) {
      same->second.push_back(kind);
    } else {
      files.push_back({path, {kind}});
    }
  }
  for (const auto& [path, kinds] : files) {
    if (!ReadUserFile(path, kinds, widest.north, widest.south, widest.west, widest.east, &user, &error)) {
      err << "zolt-mkmap: " << error << "\n";
      return 1;
    }
    credit += " with";
    for (size_t k = 0; k < kinds.size(); ++k)
      credit += std::string(k == 0 ? " " : " and ") + (kinds[k] == UserKind::Roads   ? "roads"
                                                       : kinds[k] == UserKind::Lines ? "lines"
                                                                                     : "water");
    credit += " from " + std::filesystem::path(path).filename().string();
    if (OpenStreetMapFile(path) && credit.find(kOsmCredit) == std::string::npos) credit += kOsmCredit;
  }
  if (!options.credit.empty()) credit += " " + options.credit;
  for (std::vector<GeoLine>* lines :
       {&user.major_roads, &user.other_roads, &user.minor_roads, &user.lines, &user.water})
    for (GeoLine& line : *lines)
      for (GeoPoint& p : line) p.lon = NearLon(p.lon, widest.centre_lon);
  if (!options.roads.empty() || !options.lines.empty() || !options.water.empty())
    out << "own lines: " << user.major_roads.size() << " major roads, " << user.other_roads.size() << " other roads, "
        << user.minor_roads.size() << " minor roads, " << user.lines.size() << " lines, " << user.water.size()
        << " water lines\n";

  // DCW's states where GSHHG has none, read once for the widest area.
  std::vector<GeoLine> dcw_states;
  if (!ReadDcwStates(options.gmt, widest.north, widest.south, widest.west, widest.east, &dcw_states, &error)) {
    err << "zolt-mkmap: " << error << "\n";
    return 1;
  }
  for (GeoLine& line : dcw_states)
    for (GeoPoint& p : line) p.lon = NearLon(p.lon, widest.centre_lon);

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
    layers.push_back({Layer::Boundaries, dcw_states});
    layers.push_back({Layer::MajorRoads, user.major_roads});
    layers.push_back({Layer::OtherRoads, user.other_roads});
    if (map.side <= kMinorRoadSide) layers.push_back({Layer::MinorRoads, user.minor_roads});
    layers.push_back({Layer::UserLines, user.lines});
    layers.push_back({Layer::UserWater, user.water});
    const BuiltMap built = BuildMap(map, layers, places, credit);
    const MapFileContent& c = built.content;
    out << map.file_name << ": " << map.side << " miles across, GSHHG " << ResolutionName(map.resolution) << ": "
        << built.source_points << " points in " << built.source_lines << " lines, " << built.records
        << " records after simplifying (tolerance" << NumText(c.tolerance)
        << " units =" << NumText(std::round(c.tolerance / c.frame.units_per_degree * 60 * 1e4) / 1e4)
        << " miles), MinRange" << NumText(c.min_range) << ", " << c.tags.size() << " tags\n";
    out << "  kept:";
    bool first = true;
    for (const auto& [priority, count] : built.kept) {
      out << (first ? "" : ";") << " " << PriorityName(priority) << " " << count.lines << " of " << count.source_lines
          << " lines (" << count.records << " records)";
      first = false;
    }
    out << "\n";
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
