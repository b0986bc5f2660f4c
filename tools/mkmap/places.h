// Place names with positions, for the city tags of the maps:
// - the world gazetteer: the places of 15,000 people or more that Debian's
//   libgeonames holds (from GeoNames), or a GeoNames dump file the operator
//   names (cities15000.txt, cities1000.txt ...), with their population;
// - tzdata's zone1970.tab: the principal city of every time zone worldwide,
//   its position in ISO 6709 form;
// - weather-util-data's places.gz: the US Census Bureau's gazetteer places
//   (cities, towns, villages, boroughs and census-designated places), their
//   centroids in radians;
// - weather-util-data's zctas.gz: the centroids of the ZIP code areas. The
//   gazetteer holds no population, so a place's weight is the number of ZIP
//   code areas that lie nearer to it than to any other place: ZIP code areas
//   hold roughly equal numbers of people, so the count ranks places by size.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mkmap/frame.h"

namespace zolt::mkmap {

// What a place is: places of known population rank first, the larger
// first; then time-zone cities; among the rest the weight decides and the
// kind breaks ties (incorporated cities, then towns, villages and boroughs,
// then other places).
enum PlaceKind { kOtherPlace = 0, kTown = 1, kCity = 2, kZoneCity = 3 };

struct Place {
  std::string name;  // the tag text: at most 12 printable ASCII characters
  GeoPoint pos;
  int kind = kOtherPlace;
  int weight = 0;
  std::string state;  // the state's two-digit census code, for census places
  long population = 0;  // people, from the world gazetteer; 0 when unknown
};

// The world gazetteer compiled into libgeonames; "none" reads no world places.
inline constexpr char kBuiltInGazetteer[] = "geonames";
inline constexpr char kNoGazetteer[] = "none";

// The points of the county subdivisions of each county, by the state's code
// and the county's tag name ("06|SANFRANCISCO").
using CountyParts = std::map<std::string, std::vector<GeoPoint>>;
std::string CountyKey(const std::string& state, const std::string& tag_name);

inline constexpr int kTagTextMax = 12;

// ISO 6709 sign-degrees-minutes[-seconds]: +DDMM+DDDMM or +DDMMSS+DDDMMSS
// (longitude east positive); the result is west positive.
bool ParseIso6709(std::string_view text, GeoPoint* out);

// A name made fit for a tag: letters with accents lose them, anything that
// is not printable ASCII goes, as do the comma and the double quote (which
// end or start items in a map file); names longer than 12 characters are
// shortened: North to N, Saint to St ..., then without blanks, then a double
// name to its first part, and only then cut (*cut tells).
std::string TagName(std::string_view utf8, bool* cut = nullptr);

// "America/Los_Angeles" gives "Los Angeles".
std::string ZoneCityName(std::string_view zone);
// "San Francisco city, CA" gives "San Francisco" and kCity; false for
// descriptions that name no place.
bool CensusName(std::string_view description, std::string* name, int* kind);

// Readers; false and a message naming the package when the file is missing.
bool ReadZoneTab(const std::string& path, std::vector<Place>* places, std::string* error);
bool ReadCensusPlaces(const std::string& path, std::vector<Place>* places, CountyParts* counties, std::string* error);
// One line of a GeoNames dump (tab-separated: id, name, ASCII name,
// alternate names, latitude, longitude east positive, feature class and
// code, country, ..., population in the 15th field); false for lines that
// are no populated place.
bool ParseGeoNamesLine(std::string_view line, Place* place);
// Reads the world gazetteer: kBuiltInGazetteer, kNoGazetteer or a dump file.
bool ReadWorldPlaces(const std::string& source, std::vector<Place>* places, std::string* error);
bool ReadZipAreas(const std::string& path, std::vector<GeoPoint>* centroids, std::string* error);

// Gives every place the number of ZIP code areas nearer to it than to any
// other place (within about 20 miles). Incorporated places reach a little
// farther than others, so that the ZIP code areas of a large city are not
// taken by the small communities around its edge.
void WeighPlaces(std::vector<Place>* places, const std::vector<GeoPoint>& zip_areas);

// The census places a point in the middle of a place's land and water
// together, which for some coastal cities is far out at sea (San Francisco's
// lies by the Farallon Islands). A place whose point is at sea moves to the
// middle (the median) of the subdivisions of the county of its name, when
// it is a city and county in one; else to the nearest ZIP code area's
// centre within 10 miles; with neither it is dropped, having no place on
// the map.
void MovePlacesAtSea(std::vector<Place>* places, const std::vector<bool>& at_sea, const CountyParts& counties,
                     const std::vector<GeoPoint>& zip_areas);

// The larger place first: population, then time-zone cities, then weight,
// kind and name (for a stable order).
bool MoreImportant(const Place& a, const Place& b);

// The same town from two sources (same tag text, within 20 miles): the more
// important one is kept, with the largest population any of them gave.
std::vector<Place> DropDuplicates(std::vector<Place> places);

}  // namespace zolt::mkmap
