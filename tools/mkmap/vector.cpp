#include "mkmap/vector.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#ifdef ZOLT_HAVE_GDAL
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#endif

namespace zolt::mkmap {

RoadClass ClassOfRoad(std::string_view highway) {
  std::string h(highway);
  if (h.size() > 5 && h.substr(h.size() - 5) == "_link") h.resize(h.size() - 5);
  static const std::set<std::string> kMajor = {"motorway", "trunk", "primary"};
  static const std::set<std::string> kOther = {"secondary", "tertiary"};
  static const std::set<std::string> kMinor = {"residential", "unclassified", "living_street", "service", "road",
                                               "busway"};
  if (kMajor.count(h)) return RoadClass::Major;
  if (kOther.count(h)) return RoadClass::Other;
  if (kMinor.count(h)) return RoadClass::Minor;
  return RoadClass::NotARoad;
}

std::string OtherTag(std::string_view tags, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\"=>\"";
  size_t at = 0;
  while ((at = tags.find(quoted, at)) != std::string_view::npos) {
    // A key starts the text or follows a comma, not a value's text.
    if (at == 0 || tags[at - 1] == ',') {
      const size_t start = at + quoted.size();
      const size_t end = tags.find('"', start);
      return std::string(tags.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    at += quoted.size();
  }
  return "";
}

#ifdef ZOLT_HAVE_GDAL
namespace {

bool IsTrail(const std::string& highway) {
  return highway == "path" || highway == "footway" || highway == "bridleway" || highway == "cycleway" ||
         highway.rfind("track", 0) == 0;
}

// The lines of a geometry: line strings as they are, polygons as their rings.
void CollectLines(const OGRGeometry* geometry, bool rings_too, std::vector<GeoLine>* out) {
  if (!geometry) return;
  std::unique_ptr<OGRGeometry> linear;
  if (geometry->hasCurveGeometry()) {
    linear.reset(geometry->getLinearGeometry());
    geometry = linear.get();
    if (!geometry) return;
  }
  const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbLineString || type == wkbLinearRing) {
    if (type == wkbLinearRing && !rings_too) return;
    const auto* line = geometry->toSimpleCurve();
    GeoLine points;
    for (int i = 0; i < line->getNumPoints(); ++i) points.push_back({line->getY(i), -line->getX(i)});
    if (points.size() >= 2) out->push_back(std::move(points));
  } else if (type == wkbPolygon) {
    if (!rings_too) return;
    const auto* polygon = geometry->toPolygon();
    for (const OGRLinearRing* ring : *polygon) CollectLines(ring, true, out);
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    for (const OGRGeometry* part : *geometry->toGeometryCollection()) CollectLines(part, rings_too, out);
  }
}

}  // namespace
#endif

bool ReadUserFile(const std::string& path, const std::vector<UserKind>& kinds, double north, double south,
                  double west, double east, UserLines* out, std::string* error) {
#ifndef ZOLT_HAVE_GDAL
  (void)kinds, (void)north, (void)south, (void)west, (void)east, (void)out;
  *error = "cannot read " + path +
           ": this zolt-mkmap was built without GDAL; install the Debian package libgdal-dev and build again";
  return false;
#else
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    *error = "cannot read " + path + ": no such file";
    return false;
  }
  GDALAllRegister();
  CPLErrorReset();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::unique_ptr<GDALDataset> dataset(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  CPLPopErrorHandler();
  if (!dataset) {
    *error = "cannot read " + path + " as vector data: " +
             (CPLGetLastErrorMsg()[0] ? std::string(CPLGetLastErrorMsg())
                                      : std::string("GDAL knows no vector format of that file"));
    return false;
  }
  const bool osm = dataset->GetDriver() && std::string(dataset->GetDriver()->GetDescription()) == "OSM";
  OGRSpatialReference wgs84;
  wgs84.importFromEPSG(4326);
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

  // What each layer's fields say, and how its coordinates become degrees.
  struct LayerInfo {
    bool wanted = false;
    std::unique_ptr<OGRCoordinateTransformation> transform;
    const char* class_field = nullptr;
    bool has_other_tags = false;
    // OpenStreetMap's own keys, as GDAL's OSM driver and most conversions
    // give them; the Shapefiles made from OpenStreetMap have one "fclass"
    // and a file for each kind of line instead.
    bool osm_keys = false;
  };
  std::map<OGRLayer*, LayerInfo> layers;
  for (OGRLayer* layer : dataset->GetLayers()) {
    LayerInfo& info = layers[layer];
    // OpenStreetMap's ways are in "lines" and its areas in "multipolygons";
    // route relations and points are no lines of the map.
    const std::string layer_name = layer->GetName();
    if (osm && layer_name != "lines" && layer_name != "multipolygons") continue;
    info.wanted = true;
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    if (srs && !srs->IsSame(&wgs84)) {
      OGRSpatialReference source(*srs);
      source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      info.transform.reset(OGRCreateCoordinateTransformation(&source, &wgs84));
      if (!info.transform) {
        *error = "cannot turn the coordinates of " + path + " (layer " + layer_name + ") into degrees";
        return false;
      }
    } else {
      layer->SetSpatialFilterRect(-west, south, -east, north);
    }
    const OGRFeatureDefn* defn = layer->GetLayerDefn();
    auto has_field = [&](const char* name) { return defn->GetFieldIndex(name) >= 0; };
    info.has_other_tags = has_field("other_tags");
    info.class_field = has_field("highway") ? "highway" : has_field("fclass") ? "fclass" : nullptr;
    info.osm_keys = has_field("highway") || info.has_other_tags || has_field("railway") || has_field("waterway") ||
                    has_field("natural") || has_field("power");
  }

  // One pass over the file in the order it holds its features, as
  // OpenStreetMap's extracts must be read.
  dataset->ResetReading();
  OGRLayer* layer = nullptr;
  for (std::unique_ptr<OGRFeature> feature(dataset->GetNextFeature(&layer, nullptr, nullptr, nullptr)); feature;
       feature.reset(dataset->GetNextFeature(&layer, nullptr, nullptr, nullptr))) {
    const auto found = layers.find(layer);
    if (found == layers.end() || !found->second.wanted) continue;
    const LayerInfo& info = found->second;
    auto value = [&](const char* key) -> std::string {
      const int index = feature->GetFieldIndex(key);
      if (index >= 0) return feature->IsFieldSetAndNotNull(index) ? feature->GetFieldAsString(index) : "";
      if (info.has_other_tags) {
        const int tags = feature->GetFieldIndex("other_tags");
        if (feature->IsFieldSetAndNotNull(tags)) return OtherTag(feature->GetFieldAsString(tags), key);
      }
      return "";
    };
    std::vector<std::pair<std::vector<GeoLine>*, bool>> targets;  // and whether rings count
    for (const UserKind kind : kinds) {
      switch (kind) {
        case UserKind::Roads:
          if (!info.class_field) {
            if (!info.osm_keys) targets.push_back({&out->major_roads, false});
            break;
          }
          switch (ClassOfRoad(value(info.class_field))) {
            case RoadClass::Major:
              targets.push_back({&out->major_roads, false});
              break;
            case RoadClass::Other:
              targets.push_back({&out->other_roads, false});
              break;
            case RoadClass::Minor:
              targets.push_back({&out->minor_roads, false});
              break;
            case RoadClass::NotARoad:
              break;
          }
          break;
        case UserKind::Lines: {
          const std::string highway = info.class_field ? value(info.class_field) : "";
          if (info.osm_keys ? !value("railway").empty() || !value("power").empty() || !value("aerialway").empty() ||
                                  IsTrail(highway)
                            : ClassOfRoad(highway) == RoadClass::NotARoad)
            targets.push_back({&out->lines, false});
          break;
        }
        case UserKind::Water: {
          const std::string natural = value("natural");
          if (!info.osm_keys || !value("waterway").empty() || natural == "water" || natural == "coastline")
            targets.push_back({&out->water, true});
          break;
        }
      }
    }
    if (targets.empty()) continue;
    OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry) continue;
    if (info.transform && geometry->transform(info.transform.get()) != OGRERR_NONE) continue;
    for (const auto& [target, rings] : targets) CollectLines(geometry, rings, target);
  }
  return true;
#endif
}

}  // namespace zolt::mkmap
