#include "mkmap/vector.h"

#include <algorithm>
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

bool ReadUserFile(const std::string& path, UserKind kind, double north, double south, double west, double east,
                  UserLines* out, std::string* error) {
#ifndef ZOLT_HAVE_GDAL
  (void)kind, (void)north, (void)south, (void)west, (void)east, (void)out;
  *error = "cannot read " + path +
           ": this zolt-mkmap was built without GDAL; install the Debian package libgdal-dev and build again";
  return false;
#else
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::unique_ptr<GDALDataset> dataset(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
  CPLPopErrorHandler();
  if (!dataset) {
    *error = "cannot read " + path + " as vector data: " +
             (CPLGetLastErrorMsg()[0] ? std::string(CPLGetLastErrorMsg()) : std::string("GDAL knows no such file"));
    return false;
  }
  const bool osm = dataset->GetDriver() && std::string(dataset->GetDriver()->GetDescription()) == "OSM";
  OGRSpatialReference wgs84;
  wgs84.importFromEPSG(4326);
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  for (OGRLayer* layer : dataset->GetLayers()) {
    // OpenStreetMap's ways are in "lines" and its areas in "multipolygons";
    // route relations and points are no lines of the map.
    const std::string layer_name = layer->GetName();
    if (osm && layer_name != "lines" && layer_name != "multipolygons") continue;
    std::unique_ptr<OGRCoordinateTransformation> transform;
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    if (srs && !srs->IsSame(&wgs84)) {
      OGRSpatialReference source(*srs);
      source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
      transform.reset(OGRCreateCoordinateTransformation(&source, &wgs84));
      if (!transform) {
        *error = "cannot turn the coordinates of " + path + " (layer " + layer_name + ") into degrees";
        return false;
      }
    } else {
      layer->SetSpatialFilterRect(-west, south, -east, north);
    }
    const OGRFeatureDefn* defn = layer->GetLayerDefn();
    auto has_field = [&](const char* name) { return defn->GetFieldIndex(name) >= 0; };
    const bool has_other_tags = has_field("other_tags");
    const char* class_field = has_field("highway") ? "highway" : has_field("fclass") ? "fclass" : nullptr;
    // OpenStreetMap's own keys, as GDAL's OSM driver and most conversions
    // give them; the Shapefiles made from OpenStreetMap have one "fclass"
    // and a file for each kind of line instead.
    const bool osm_keys = has_field("highway") || has_other_tags || has_field("railway") ||
                          has_field("waterway") || has_field("natural") || has_field("power");
    layer->ResetReading();
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature())) {
      auto value = [&](const char* key) -> std::string {
        const int index = feature->GetFieldIndex(key);
        if (index >= 0) return feature->IsFieldSetAndNotNull(index) ? feature->GetFieldAsString(index) : "";
        if (has_other_tags) {
          const int tags = feature->GetFieldIndex("other_tags");
          if (feature->IsFieldSetAndNotNull(tags)) return OtherTag(feature->GetFieldAsString(tags), key);
        }
        return "";
      };
      std::vector<GeoLine>* target = nullptr;
      bool rings = false;
      switch (kind) {
        case UserKind::Roads: {
          if (!class_field) {
            target = osm_keys ? nullptr : &out->major_roads;
            break;
          }
          switch (ClassOfRoad(value(class_field))) {
            case RoadClass::Major:
              target = &out->major_roads;
              break;
            case RoadClass::Other:
              target = &out->other_roads;
              break;
            case RoadClass::Minor:
              target = &out->minor_roads;
              break;
            case RoadClass::NotARoad:
              break;
          }
          break;
        }
        case UserKind::Lines: {
          const std::string highway = class_field ? value(class_field) : "";
          if (osm_keys ? !value("railway").empty() || !value("power").empty() || !value("aerialway").empty() ||
                             IsTrail(highway)
                       : ClassOfRoad(highway) == RoadClass::NotARoad)
            target = &out->lines;
          break;
        }
        case UserKind::Water: {
          const std::string natural = value("natural");
          if (!osm_keys || !value("waterway").empty() || natural == "water" || natural == "coastline") {
            target = &out->water;
            rings = true;
          }
          break;
        }
      }
      if (!target) continue;
      OGRGeometry* geometry = feature->GetGeometryRef();
      if (!geometry) continue;
      if (transform && geometry->transform(transform.get()) != OGRERR_NONE) continue;
      CollectLines(geometry, rings, target);
    }
  }
  return true;
#endif
}

}  // namespace zolt::mkmap
