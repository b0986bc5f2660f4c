#include "mkmap/places.h"

#ifdef ZOLT_HAVE_GEONAMES
#include <geonames.h>
#endif

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "mkmap/ascii.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt::mkmap {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Places nearer than this (in degrees of latitude, 20 miles) are neighbours.
constexpr double kNear = 20.0 / 60;

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string JoinWords(const std::vector<std::string>& words, std::string_view between) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : std::string(between)) + w;
  return out;
}

std::string Abbreviated(const std::string& word) {
  static const std::map<std::string, std::string> kShort = {
      {"North", "N"},     {"South", "S"},      {"East", "E"},     {"West", "W"},       {"Saint", "St"},
      {"Fort", "Ft"},     {"Mount", "Mt"},     {"Point", "Pt"},   {"Lake", "Lk"},      {"Beach", "Bch"},
      {"Heights", "Hts"}, {"Springs", "Spgs"}, {"Center", "Ctr"}, {"Junction", "Jct"}, {"Sainte", "Ste"},
      {"Sankt", "St"},    {"Santa", "Sta"}};
  const auto it = kShort.find(word);
  if (it != kShort.end()) return it->second;
  // "Saint-Denis" as "St-Denis".
  const size_t hyphen = word.find('-');
  if (hyphen != std::string::npos && hyphen > 0 && hyphen + 1 < word.size())
    return Abbreviated(word.substr(0, hyphen)) + "-" + Abbreviated(word.substr(hyphen + 1));
  return word;
}

// The words that say what kind of place a name is, which a name too long
// for its tag can do without ("Randolph Town", "Ho Chi Minh City").
bool GenericPlaceWord(const std::string& word) { return word == "Town" || word == "City" || word == "Village"; }

// The words of the generic head that official names put before the name
// itself: "City of Westminster", "Royal Borough of Kingston upon Thames",
// "City and County of Swansea", "Regional Municipality of Peel".
bool GenericHeadWord(const std::string& word) {
  static const std::set<std::string> kHead = {
      "Borough",  "Capital",      "City",      "Commune",      "County", "Department", "District", "Federal",
      "London",   "Metropolitan", "Municipal", "Municipality", "Parish", "Prefecture", "Province", "Region",
      "Regional", "Royal",        "Shire",     "Territory",    "Town",   "Township",   "Village"};
  return kHead.count(word) != 0;
}

// The name without its generic head ("City of Westminster" is
// "Westminster"): leading head words ("and" between them) ended by "of",
// with at least one word after it. Without such a head, the words as they
// stand.
std::vector<std::string> WithoutGenericHead(const std::vector<std::string>& words) {
  size_t k = 0;
  bool head = false;
  while (k < words.size() && (GenericHeadWord(words[k]) || (head && words[k] == "and"))) {
    head = head || GenericHeadWord(words[k]);
    ++k;
  }
  if (!head || k == 0 || words[k - 1] == "and" || k + 1 >= words.size() || words[k] != "of") return words;
  return std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(k) + 1, words.end());
}

bool ReadGzip(const std::string& path, std::string* content) {
  gzFile gz = gzopen(path.c_str(), "rb");
  if (!gz) return false;
  char buf[1 << 16];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) content->append(buf, static_cast<size_t>(n));
  const bool ok = n == 0;
  gzclose(gz);
  return ok;
}

bool FileReadable(const std::string& path) { return std::ifstream(path).good(); }

// "(0.6584645, -2.1473175)": latitude and longitude (east positive) in radians.
bool ParseCentroid(std::string_view value, GeoPoint* out) {
  const std::string text(value);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '(') ++p;
  char* end = nullptr;
  const double lat = std::strtod(p, &end);
  if (end == p) return false;
  p = end;
  while (*p == ' ' || *p == ',') ++p;
  const double lon = std::strtod(p, &end);
  if (end == p) return false;
  out->lat = lat * kDegreesPerRadian;
  out->lon = -lon * kDegreesPerRadian;
  return std::fabs(out->lat) <= 90 && std::fabs(out->lon) <= 360;
}

// One [section] of a weather-util correlation file with its key = value lines.
struct Section {
  std::string name;
  std::map<std::string, std::string> values;
};

template <typename Visit>
void ForEachSection(const std::string& content, Visit visit) {
  std::istringstream in(content);
  Section section;
  bool open = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (open) visit(section);
      section = {};
      section.name = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      open = true;
      continue;
    }
    const size_t eq = line.find(" = ");
    if (open && eq != std::string::npos) section.values[line.substr(0, eq)] = line.substr(eq + 3);
  }
  if (open) visit(section);
}

double FlatDistance(GeoPoint a, GeoPoint b) {
  const double cos_lat = std::cos((a.lat + b.lat) / 2 / kDegreesPerRadian);
  return std::hypot(a.lat - b.lat, (a.lon - b.lon) * cos_lat);
}

}  // namespace

bool ParseIso6709(std::string_view text, GeoPoint* out) {
  const std::string t = Trim(text);
  if (t.size() < 2 || (t[0] != '+' && t[0] != '-')) return false;
  const size_t split = t.find_first_of("+-", 1);
  if (split == std::string::npos) return false;
  auto part = [](std::string_view s, size_t degree_digits, double limit, double* value) {
    if (s.size() < 2) return false;
    const double sign = s[0] == '-' ? -1 : 1;
    const std::string_view digits = s.substr(1);
    if (!AllDigits(digits) || (digits.size() != degree_digits + 2 && digits.size() != degree_digits + 4)) return false;
    const int degrees = std::atoi(std::string(digits.substr(0, degree_digits)).c_str());
    const int minutes = std::atoi(std::string(digits.substr(degree_digits, 2)).c_str());
    const int seconds =
        digits.size() == degree_digits + 4 ? std::atoi(std::string(digits.substr(degree_digits + 2, 2)).c_str()) : 0;
    if (minutes >= 60 || seconds >= 60) return false;
    const double v = degrees + minutes / 60.0 + seconds / 3600.0;
    if (v > limit) return false;
    *value = sign * v;
    return true;
  };
  double lat = 0, lon_east = 0;
  if (!part(std::string_view(t).substr(0, split), 2, 90, &lat)) return false;
  if (!part(std::string_view(t).substr(split), 3, 180, &lon_east)) return false;
  // The two forms are not mixed: seconds in both or in neither.
  if ((split - 1 == 6) != (t.size() - split - 1 == 7)) return false;
  out->lat = lat;
  out->lon = -lon_east;
  return true;
}

std::string TagName(std::string_view utf8, bool* cut) {
  if (cut) *cut = false;
  std::string plain;
  for (char c : ToAscii(utf8))
    if (c != ',' && c != '"') plain += c;
  std::vector<std::string> words = Words(plain);
  std::string spaced = JoinWords(words, " ");
  if (Length(spaced) <= kTagTextMax) return spaced;
  // A name too long for its tag loses its generic head first, so that no
  // later step keeps the head ("City") in place of the name.
  words = WithoutGenericHead(words);
  spaced = JoinWords(words, " ");
  if (Length(spaced) <= kTagTextMax) return spaced;
  for (std::string& w : words) w = Abbreviated(w);
  spaced = JoinWords(words, " ");
  if (Length(spaced) <= kTagTextMax) return spaced;
  if (words.size() > 1 && GenericPlaceWord(words.back())) {
    words.pop_back();
    spaced = JoinWords(words, " ");
    if (Length(spaced) <= kTagTextMax) return spaced;
  }
  const std::string joined = JoinWords(words, "");
  if (Length(joined) <= kTagTextMax) return joined;
  // "Frankfurt am Main", "Newcastle upon Tyne": the name before the small
  // word that joins it to its river or region.
  for (size_t k = 1; k < words.size(); ++k) {
    if (!std::islower(static_cast<unsigned char>(words[k][0]))) continue;
    const std::string before = JoinWords(std::vector<std::string>(words.begin(), words.begin() + k), " ");
    if (Length(before) >= 4 && Length(before) <= kTagTextMax) return before;
    break;
  }
  // A double name ("Lagunitas-Forest Knolls") is known by its first part.
  const size_t hyphen = spaced.find('-');
  if (hyphen != std::string::npos && hyphen >= 3 && static_cast<int>(hyphen) <= kTagTextMax)
    return RTrim(spaced.substr(0, hyphen));
  if (cut) *cut = true;
  std::string left = Left(spaced, kTagTextMax);
  // A name of hyphened parts is cut after a whole part, when that leaves
  // enough of it.
  const size_t last_hyphen = left.rfind('-');
  if (spaced.size() > left.size() && spaced[left.size()] != '-' && last_hyphen != std::string::npos && last_hyphen >= 6)
    left.resize(last_hyphen);
  while (!left.empty() && (left.back() == ' ' || left.back() == '-')) left.pop_back();
  return left;
}

std::string ZoneCityName(std::string_view zone) {
  const size_t slash = zone.rfind('/');
  std::string city(slash == std::string_view::npos ? zone : zone.substr(slash + 1));
  std::replace(city.begin(), city.end(), '_', ' ');
  return TagName(city);
}

bool CensusName(std::string_view description, std::string* name, int* kind) {
  std::string text(description);
  // The state's two letters after the last comma.
  const size_t comma = text.rfind(", ");
  if (comma != std::string::npos && text.size() - comma == 4) text.resize(comma);
  std::vector<std::string> words = Words(text);
  std::string type;
  if (!words.empty() && words.back() == "CDP") {
    type = "CDP";
    words.pop_back();
  } else {
    // The legal description ends the name in lower case: "city", "town",
    // "city and borough", "metropolitan government (balance)" ...
    while (!words.empty() && (std::islower(static_cast<unsigned char>(words.back()[0])) || words.back()[0] == '(')) {
      type = words.back() + (type.empty() ? "" : " " + type);
      words.pop_back();
    }
  }
  if (words.empty() || type.empty()) return false;
  if (type.find("city") != std::string::npos || type.find("government") != std::string::npos) {
    *kind = kCity;
  } else if (type.find("town") != std::string::npos || type.find("village") != std::string::npos ||
             type.find("borough") != std::string::npos || type.find("municipality") != std::string::npos) {
    *kind = kTown;
  } else {
    *kind = kOtherPlace;
  }
  bool cut = false;
  *name = TagName(JoinWords(words, " "), &cut);
  // A community whose name does not fit a tag is mostly an institution
  // ("California Polytechnic State University CDP"): it is left out rather
  // than shown cut.
  return !name->empty() && !(cut && *kind == kOtherPlace);
}

bool ReadZoneTab(const std::string& path, std::vector<Place>* places, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path + ": install the Debian package tzdata";
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cols(line);
    for (std::string f; std::getline(cols, f, '\t');) fields.push_back(f);
    Place place;
    if (fields.size() < 3 || !ParseIso6709(fields[1], &place.pos)) continue;
    place.name = ZoneCityName(Trim(fields[2]));
    place.kind = kZoneCity;
    if (!place.name.empty()) places->push_back(place);
  }
  return true;
}

bool ParseGeoNamesLine(std::string_view line, Place* place) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 15 || (!fields[6].empty() && fields[6] != "P")) return false;
  auto number = [](std::string_view text, double* value) {
    const std::string t(text);
    char* end = nullptr;
    *value = std::strtod(t.c_str(), &end);
    return !t.empty() && *end == '\0' && std::isfinite(*value);
  };
  double lat = 0, lon_east = 0, population = 0;
  if (!number(fields[4], &lat) || !number(fields[5], &lon_east) || std::fabs(lat) > 90 || std::fabs(lon_east) > 180)
    return false;
  if (!fields[14].empty() && !number(fields[14], &population)) return false;
  Place p;
  p.name = TagName(fields[1]);
  // A name in letters of another script has its ASCII form beside it.
  if (p.name.empty()) p.name = TagName(fields[2]);
  if (p.name.empty()) return false;
  p.pos = {lat, -lon_east};
  p.kind = kCity;
  p.population = population > 0 ? static_cast<long>(population) : 0;
  *place = std::move(p);
  return true;
}

bool ReadWorldPlaces(const std::string& source, std::vector<Place>* places, std::string* error) {
  if (source == kNoGazetteer) return true;
  if (source == kBuiltInGazetteer) {
#ifdef ZOLT_HAVE_GEONAMES
    const int count = geonames_get_n_cities();
    if (count <= 0) {
      *error = "libgeonames holds no places: install the Debian package libgeonames-dev";
      return false;
    }
    for (int i = 0; i < count; ++i) {
      GeonamesCity* city = geonames_get_city(i);
      if (!city) continue;
      Place p;
      p.name = TagName(geonames_city_get_name(city));
      p.pos = {geonames_city_get_latitude(city), -geonames_city_get_longitude(city)};
      p.kind = kCity;
      p.population = geonames_city_get_population(city);
      geonames_city_free(city);
      if (!p.name.empty() && std::fabs(p.pos.lat) <= 90 && std::fabs(p.pos.lon) <= 180) places->push_back(p);
    }
    return true;
#else
    *error =
        "this zolt-mkmap was built without the world gazetteer: install the Debian package libgeonames-dev "
        "and build again, or give --world-places with a GeoNames file";
    return false;
#endif
  }
  std::ifstream in(source);
  if (!in) {
    *error = "cannot read " + source + ": give a GeoNames file such as cities15000.txt, or " + kBuiltInGazetteer +
             " for the places of the Debian package libgeonames-dev";
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Place p;
    if (ParseGeoNamesLine(line, &p)) places->push_back(std::move(p));
  }
  return true;
}

std::string CountyKey(const std::string& state, const std::string& tag_name) { return state + "|" + Upper(tag_name); }

bool ReadCensusPlaces(const std::string& path, std::vector<Place>* places, CountyParts* counties, std::string* error) {
  std::string content;
  if (!FileReadable(path) || !ReadGzip(path, &content)) {
    *error = "cannot read " + path + ": install the Debian package weather-util-data";
    return false;
  }
  std::map<std::string, std::string> county_names;     // by five-digit code
  std::map<std::string, std::vector<GeoPoint>> parts;  // by the county's code
  ForEachSection(content, [&](const Section& s) {
    // Counties have five digits (state and county), places seven (state and
    // place) and county subdivisions ten (state, county and subdivision).
    if (!StartsWith(s.name, "fips") || !AllDigits(s.name.substr(4))) return;
    const std::string code = s.name.substr(4);
    const auto centroid = s.values.find("centroid");
    const auto description = s.values.find("description");
    if (centroid == s.values.end() || description == s.values.end()) return;
    GeoPoint pos;
    if (!ParseCentroid(centroid->second, &pos)) return;
    if (code.size() == 5) {
      std::string name = description->second;
      const size_t comma = name.rfind(", ");
      if (comma != std::string::npos) name.resize(comma);
      if (EndsWith(name, " County")) county_names[code] = TagName(name.substr(0, name.size() - 7));
    } else if (code.size() == 10) {
      parts[code.substr(0, 5)].push_back(pos);
    } else if (code.size() == 7) {
      Place place;
      place.pos = pos;
      place.state = code.substr(0, 2);
      if (CensusName(description->second, &place.name, &place.kind)) places->push_back(place);
    }
  });
  if (counties) {
    for (const auto& [code, name] : county_names) {
      const auto it = parts.find(code);
      if (it != parts.end()) (*counties)[CountyKey(code.substr(0, 2), name)] = it->second;
    }
  }
  return true;
}

bool ReadZipAreas(const std::string& path, std::vector<GeoPoint>* centroids, std::string* error) {
  std::string content;
  if (!FileReadable(path) || !ReadGzip(path, &content)) {
    *error = "cannot read " + path + ": install the Debian package weather-util-data";
    return false;
  }
  ForEachSection(content, [&](const Section& s) {
    const auto centroid = s.values.find("centroid");
    GeoPoint p;
    if (s.name.size() == 5 && AllDigits(s.name) && centroid != s.values.end() && ParseCentroid(centroid->second, &p))
      centroids->push_back(p);
  });
  return true;
}

void MovePlacesAtSea(std::vector<Place>* places, const std::vector<bool>& at_sea, const CountyParts& counties,
                     const std::vector<GeoPoint>& zip_areas) {
  constexpr double kReach = 10.0 / 60;
  std::vector<Place> kept;
  for (size_t i = 0; i < places->size(); ++i) {
    Place place = (*places)[i];
    if (i < at_sea.size() && at_sea[i]) {
      const auto county = counties.find(CountyKey(place.state, place.name));
      if (county != counties.end() && !county->second.empty()) {
        std::vector<double> lats, lons;
        for (const GeoPoint& p : county->second) {
          lats.push_back(p.lat);
          lons.push_back(p.lon);
        }
        std::nth_element(lats.begin(), lats.begin() + lats.size() / 2, lats.end());
        std::nth_element(lons.begin(), lons.begin() + lons.size() / 2, lons.end());
        place.pos = {lats[lats.size() / 2], lons[lons.size() / 2]};
      } else {
        const GeoPoint from = place.pos;
        double best = kReach;
        bool found = false;
        for (const GeoPoint& zip : zip_areas) {
          const double d = FlatDistance(from, zip);
          if (d < best) {
            best = d;
            place.pos = zip;
            found = true;
          }
        }
        if (!found) continue;
      }
    }
    kept.push_back(std::move(place));
  }
  *places = std::move(kept);
}

namespace {

// Points in cells kNear degrees square, so that a search looks only at the
// cells around a point.
class PointGrid {
 public:
  explicit PointGrid(const std::vector<GeoPoint>& points) : points_(points) {
    for (size_t i = 0; i < points.size(); ++i) cells_[CellOf(points[i])].push_back(i);
  }
  // Calls visit(index, distance) for every point within `radius` (at most
  // kNear) degrees of latitude of p.
  template <typename Visit>
  void ForNear(GeoPoint p, double radius, Visit visit) const {
    const auto [row, col] = CellOf(p);
    // A cell is kNear degrees of longitude wide, less than kNear degrees of
    // latitude away from the equator: look far enough east and west.
    const int reach = 1 + Floor(1 / std::max(0.1, std::cos(p.lat / kDegreesPerRadian)));
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -reach; dc <= reach; ++dc) {
        const auto it = cells_.find({row + dr, col + dc});
        if (it == cells_.end()) continue;
        for (size_t i : it->second) {
          const double d = FlatDistance(p, points_[i]);
          if (d <= radius) visit(i, d);
        }
      }
    }
  }

 private:
  static std::pair<int, int> CellOf(GeoPoint p) { return {Floor(p.lat / kNear), Floor(p.lon / kNear)}; }
  const std::vector<GeoPoint>& points_;
  std::map<std::pair<int, int>, std::vector<size_t>> cells_;
};

}  // namespace

void WeighPlaces(std::vector<Place>* places, const std::vector<GeoPoint>& zip_areas) {
  auto reach_of = [](int kind) { return kind >= kCity ? 1.0 : kind == kTown ? 0.8 : 0.6; };
  std::vector<GeoPoint> positions;
  for (Place& p : *places) {
    p.weight = 0;
    positions.push_back(p.pos);
  }
  const PointGrid place_grid(positions);
  const PointGrid zip_grid(zip_areas);
  for (const GeoPoint& zip : zip_areas) {
    // A ZIP code area among many others is small and holds a town's worth
    // of people; one alone in the country holds a few farms: each counts
    // for the ZIP code areas within 10 miles of it, itself included.
    int crowd = 0;
    zip_grid.ForNear(zip, kNear / 2, [&](size_t, double) { ++crowd; });
    double best = kNear;
    long nearest = -1;
    place_grid.ForNear(zip, kNear, [&](size_t i, double d) {
      const double reach = d / reach_of((*places)[i].kind);
      if (reach < best) {
        best = reach;
        nearest = static_cast<long>(i);
      }
    });
    if (nearest >= 0) (*places)[static_cast<size_t>(nearest)].weight += crowd;
  }
}

bool MoreImportant(const Place& a, const Place& b) {
  if (a.population != b.population) return a.population > b.population;
  const bool zone_a = a.kind == kZoneCity, zone_b = b.kind == kZoneCity;
  if (zone_a != zone_b) return zone_a;
  if (a.weight != b.weight) return a.weight > b.weight;
  if (a.kind != b.kind) return a.kind > b.kind;
  if (a.name != b.name) return a.name < b.name;
  if (a.pos.lat != b.pos.lat) return a.pos.lat > b.pos.lat;
  return a.pos.lon > b.pos.lon;
}

std::vector<Place> DropDuplicates(std::vector<Place> places) {
  std::sort(places.begin(), places.end(), MoreImportant);
  std::vector<Place> kept;
  std::unordered_map<std::string, std::vector<size_t>> by_name;
  for (Place& p : places) {
    std::vector<size_t>& same = by_name[Upper(p.name)];
    const auto duplicate =
        std::find_if(same.begin(), same.end(), [&](size_t k) { return FlatDistance(kept[k].pos, p.pos) < kNear; });
    if (duplicate != same.end()) {
      kept[*duplicate].population = std::max(kept[*duplicate].population, p.population);
      continue;
    }
    same.push_back(kept.size());
    kept.push_back(std::move(p));
  }
  return kept;
}

}  // namespace zolt::mkmap
