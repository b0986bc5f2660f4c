// zolt-mkmap: its parts on their own (ISO 6709 positions, tag names, the
// frame and its units, clipping, simplification, tag ranges, the command
// line), and map sets made from GMT's data read back through the program's
// own map list and map file readers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "map/draw.h"
#include "map/map_app.h"
#include "map/maplist.h"
#include "map/view.h"
#include "mkmap/frame.h"
#include "mkmap/gmt.h"
#include "mkmap/mkmap.h"
#include "mkmap/options.h"
#include "mkmap/places.h"
#include "mkmap/simplify.h"
#include "mkmap/tags.h"
#include "mkmap/vector.h"
#include "mkmap/writer.h"
#include "plot/plot.h"
#include "text/number.h"
#include "text/text.h"

namespace zolt::mkmap {
namespace {

using maptest::FreshDir;
using maptest::MapApp;

constexpr double kRadian = 57.29577951308232;

// ---------------------------------------------------------------------------
// Place sources

TEST(MkmapPlaces, Iso6709Positions) {
  const struct {
    const char* text;
    bool ok;
    double lat, lon;  // lon west positive
  } cases[] = {
      {"+4230+00131", true, 42.5, -(1 + 31 / 60.0)},
      {"-3352+15113", true, -(33 + 52 / 60.0), -(151 + 13 / 60.0)},
      {"+353916+1394441", true, 35 + 39 / 60.0 + 16 / 3600.0, -(139 + 44 / 60.0 + 41 / 3600.0)},
      {"+340308-1181434", true, 34 + 3 / 60.0 + 8 / 3600.0, 118 + 14 / 60.0 + 34 / 3600.0},
      {"-0000+00000", true, 0, 0},
      {"+4230", false, 0, 0},
      {"4230+00131", false, 0, 0},
      {"+4260+00131", false, 0, 0},    // 60 minutes
      {"+9130+00131", false, 0, 0},    // beyond the pole
      {"+4230+18131", false, 0, 0},    // beyond 180
      {"+42300+00131", false, 0, 0},   // five latitude digits
      {"+423000+00131", false, 0, 0},  // seconds in one half only
      {"+4230+0013a", false, 0, 0},
  };
  for (const auto& c : cases) {
    GeoPoint p{99, 99};
    EXPECT_EQ(ParseIso6709(c.text, &p), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_NEAR(p.lat, c.lat, 1e-9) << c.text;
    EXPECT_NEAR(p.lon, c.lon, 1e-9) << c.text;
  }
}

TEST(MkmapPlaces, TagNamesFitTwelvePrintableCharactersWithoutItemSeparators) {
  const struct {
    const char* name;
    const char* tag;
    bool cut;
  } cases[] = {
      {"Oakland", "Oakland", false},
      {"San Francisco", "SanFrancisco", false},
      {"North Las Vegas", "N Las Vegas", false},
      {"Mount Pleasant", "Mt Pleasant", false},
      {"Utqia\xC4\xA1vik", "Utqiagvik", false},
      {"Espa\xC3\xB1ola", "Espanola", false},
      {"Lagunitas-Forest Knolls", "Lagunitas", false},
      {"Ke\xCA\xBBokea", "Keokea", false},
      {"Smith, \"Town\"", "Smith Town", false},
      {"South San Francisco", "S San Franci", true},
      {"La Ca\xC3\xB1"
       "ada Flintridge",
       "La Canada Fl", true},
  };
  for (const auto& c : cases) {
    bool cut = !c.cut;
    const std::string tag = TagName(c.name, &cut);
    EXPECT_EQ(tag, c.tag) << c.name;
    EXPECT_EQ(cut, c.cut) << c.name;
    EXPECT_LE(tag.size(), 12u);
    for (char ch : tag) {
      EXPECT_TRUE(ch >= 32 && ch < 127 && ch != ',' && ch != '"') << c.name;
    }
  }
  EXPECT_EQ(ZoneCityName("America/Los_Angeles"), "Los Angeles");
  EXPECT_EQ(ZoneCityName("America/Argentina/Buenos_Aires"), "Buenos Aires");
}

TEST(MkmapPlaces, CensusDescriptionsGiveNameAndKind) {
  const struct {
    const char* description;
    bool ok;
    const char* name;
    int kind;
  } cases[] = {
      {"San Francisco city, CA", true, "SanFrancisco", kCity},
      {"Juneau city and borough, AK", true, "Juneau", kCity},
      {"Nashville-Davidson metropolitan government (balance), TN", true, "Nashville", kCity},
      {"Islamorada, Village of Islands village, FL", true, "Islamorada V", kTown},
      {"Princeton borough, NJ", true, "Princeton", kTown},
      {"Acton CDP, CA", true, "Acton", kOtherPlace},
      {"Adjuntas zona urbana, PR", true, "Adjuntas", kOtherPlace},
      // A community whose name would have to be cut is left out.
      {"California Polytechnic State University CDP, CA", false, "", 0},
      // Counties and county subdivisions name areas, not places.
      {"Autauga County, AL", false, "", 0},
      {"Bayview CCD, CA", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string name;
    int kind = -1;
    ASSERT_EQ(CensusName(c.description, &name, &kind), c.ok) << c.description;
    if (!c.ok) continue;
    EXPECT_EQ(name, c.name) << c.description;
    EXPECT_EQ(kind, c.kind) << c.description;
  }
}

std::string RadianPair(double lat, double lon_west) {
  std::ostringstream s;
  s.precision(9);
  s << "(" << lat / kRadian << ", " << -lon_west / kRadian << ")";
  return s.str();
}

void WriteGzip(const std::string& path, const std::string& text) {
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
  gzclose(gz);
}

// A gazetteer in weather-util's form: a county and its subdivisions, a city
// whose census point is at sea, and places on land.
struct PlaceFixture {
  std::string dir, zone_tab, places, zips;

  explicit PlaceFixture(const std::string& name) : dir(FreshDir(name)) {
    zone_tab = dir + "/zone1970.tab";
    places = dir + "/places.gz";
    zips = dir + "/zctas.gz";
    std::ofstream(zone_tab) << "# tzdb timezone descriptions\n"
                            << "#codes\tcoordinates\tTZ\tcomments\n"
                            << "XX\t+374700-1221600\tAmerica/Bay_Harbour\n"
                            << "YY\t-3352+15113\tAustralia/Sydney\n";
    std::string p = "# generated for the tests\n\n";
    auto section = [&](const std::string& key, double lat, double lon, const std::string& description) {
      p += "[" + key + "]\ncentroid = " + RadianPair(lat, lon) + "\ndescription = " + description + "\n\n";
    };
    section("fips06075", 37.727, 123.032, "Bayport County, CA");
    section("fips0607590001", 37.729, 122.383, "East Side CCD, CA");
    section("fips0607590002", 37.753, 122.416, "Middle CCD, CA");
    section("fips0607590003", 37.727, 123.032, "Islands CCD, CA");
    section("fips0667000", 37.727, 123.032, "Bayport city, CA");
    section("fips0600001", 37.80, 122.27, "Alder city, CA");
    section("fips0600002", 37.87, 122.27, "Birch town, CA");
    section("fips0600003", 37.69, 122.47, "Cedar CDP, CA");
    WriteGzip(places, p);
    std::string z;
    const double zip_points[][2] = {{37.78, 122.42}, {37.76, 122.44}, {37.74, 122.40},
                                    {37.80, 122.26}, {37.81, 122.28}, {37.87, 122.27}};
    int code = 94101;
    for (const auto& zp : zip_points)
      z += "[" + std::to_string(code++) + "]\ncentroid = " + RadianPair(zp[0], zp[1]) + "\n\n";
    WriteGzip(zips, z);
    // The world gazetteer in GeoNames' form: Alder again, with its
    // population, and a town far away.
    world = dir + "/cities.txt";
    std::ofstream(world) << "1\tAlder\tAlder\t\t37.801\t-122.271\tP\tPPL\tUS\t\tCA\t\t\t\t52000\t\t10\tAmerica/Los_Angeles\t2024-01-01\n"
                         << "2\tZ\xC3\xBCrich\tZurich\t\t47.36667\t8.55\tP\tPPLA\tCH\t\tZH\t\t\t\t341730\t\t\tEurope/Zurich\t2024-01-01\n";
  }
  std::string world;
};

TEST(MkmapPlaces, ReadsTheSourcesAndPlacesTheCityAtSeaByItsCounty) {
  PlaceFixture f("mkmap_places");
  std::string error;
  std::vector<Place> zone;
  ASSERT_TRUE(ReadZoneTab(f.zone_tab, &zone, &error)) << error;
  ASSERT_EQ(zone.size(), 2u);
  EXPECT_EQ(zone[0].name, "Bay Harbour");
  EXPECT_EQ(zone[0].kind, kZoneCity);
  EXPECT_NEAR(zone[1].pos.lon, -(151 + 13 / 60.0), 1e-9);

  std::vector<Place> census;
  CountyParts counties;
  ASSERT_TRUE(ReadCensusPlaces(f.places, &census, &counties, &error)) << error;
  ASSERT_EQ(census.size(), 4u);  // the county and its subdivisions are no places
  EXPECT_EQ(census[0].name, "Bayport");
  EXPECT_EQ(census[0].state, "06");
  EXPECT_NEAR(census[0].pos.lat, 37.727, 1e-6);
  EXPECT_NEAR(census[0].pos.lon, 123.032, 1e-6);
  ASSERT_EQ(counties.count(CountyKey("06", "Bayport")), 1u);
  EXPECT_EQ(counties[CountyKey("06", "Bayport")].size(), 3u);

  std::vector<GeoPoint> zips;
  ASSERT_TRUE(ReadZipAreas(f.zips, &zips, &error)) << error;
  ASSERT_EQ(zips.size(), 6u);

  // Bayport's point is at sea: it moves to the middle of its county's
  // subdivisions (the median ignores the one out at the islands). Cedar is
  // at sea too, with no county of its name and no ZIP code area within 10
  // miles: it goes.
  std::vector<bool> at_sea = {true, false, false, true};
  census[3].pos = {37.2, 123.5};
  MovePlacesAtSea(&census, at_sea, counties, zips);
  ASSERT_EQ(census.size(), 3u);
  EXPECT_NEAR(census[0].pos.lat, 37.729, 1e-6);
  EXPECT_NEAR(census[0].pos.lon, 122.416, 1e-6);

  // The three ZIP code areas in Bayport count for it, each with the others
  // within 10 miles of it; Alder takes two and Birch one.
  WeighPlaces(&census, zips);
  std::sort(census.begin(), census.end(), MoreImportant);
  EXPECT_EQ(census[0].name, "Bayport");
  EXPECT_EQ(census[1].name, "Alder");
  EXPECT_EQ(census[2].name, "Birch");
  EXPECT_GT(census[0].weight, census[1].weight);
  EXPECT_GT(census[1].weight, census[2].weight);
}

TEST(MkmapPlaces, MissingSourcesNameTheirPackage) {
  const std::string dir = FreshDir("mkmap_missing_sources");
  std::string error;
  std::vector<Place> places;
  std::vector<GeoPoint> zips;
  EXPECT_FALSE(ReadZoneTab(dir + "/none.tab", &places, &error));
  EXPECT_NE(error.find("tzdata"), std::string::npos) << error;
  EXPECT_FALSE(ReadCensusPlaces(dir + "/none.gz", &places, nullptr, &error));
  EXPECT_NE(error.find("weather-util-data"), std::string::npos) << error;
  EXPECT_FALSE(ReadZipAreas(dir + "/none.gz", &zips, &error));
  EXPECT_NE(error.find("weather-util-data"), std::string::npos) << error;
}

TEST(MkmapPlaces, DuplicatesFromTwoSourcesKeepTheMoreImportant) {
  std::vector<Place> places = {{"Reno", {39.53, 119.81}, kCity, 40, "32"},
                               {"Reno", {39.55, 119.85}, kZoneCity, 0, ""},
                               {"Reno", {36.0, 100.0}, kTown, 1, "48"}};
  const std::vector<Place> kept = DropDuplicates(places);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].kind, kZoneCity);
  EXPECT_EQ(kept[1].kind, kTown);  // far away: another Reno
}

// ---------------------------------------------------------------------------
// Frame and units

TEST(MkmapFrame, UnitsKeepTheWholeAreaWithinTheFileRange) {
  const double centres[][2] = {{37.8, 122.4}, {-33.87, -151.21}, {0, 0}, {79.9, 10}, {0.5, -179.9}, {64.8, 147.7}};
  for (const auto& c : centres) {
    for (const double half : {1.0, 32.0, 256.0}) {
      MapFrame f;
      std::string error;
      ASSERT_TRUE(MakeFrame(c[0], c[1], half, &f, &error)) << c[0] << "," << c[1] << " " << half << ": " << error;
      // The header values are what the file's text reads back as.
      EXPECT_EQ(AsWritten(f.ref_lat), f.ref_lat);
      EXPECT_EQ(AsWritten(f.ref_lon), f.ref_lon);
      EXPECT_EQ(f.units_per_degree, std::floor(f.units_per_degree));
      for (const GeoPoint corner : {GeoPoint{f.north, f.west}, GeoPoint{f.north, f.east}, GeoPoint{f.south, f.west},
                                    GeoPoint{f.south, f.east}}) {
        const UnitPoint u = ToUnits(f, corner);
        EXPECT_GE(Round(u.x), 1) << c[0] << "," << c[1] << " " << half;
        EXPECT_LE(Round(u.x), 32767) << c[0] << "," << c[1] << " " << half;
        EXPECT_GE(Round(u.y), 0);
        EXPECT_LE(Round(u.y), 32767);
      }
      // X grows eastwards, Y southwards; the square is inside the area.
      EXPECT_LT(ToUnits(f, {c[0], c[1] + 0.01}).x, ToUnits(f, {c[0], c[1]}).x);
      EXPECT_GT(ToUnits(f, {c[0] - 0.01, c[1]}).y, ToUnits(f, {c[0], c[1]}).y);
      EXPECT_NEAR(f.north - f.south, 2 * half / 60, 1e-9);
      EXPECT_GT((f.west - f.east) * 60 * std::cos(c[0] / kRadian), 2 * half);
      const GeoPoint back = FromUnits(f, ToUnits(f, {c[0], c[1]}));
      EXPECT_NEAR(back.lat, c[0], 1e-9);
      EXPECT_NEAR(back.lon, c[1], 1e-9);
    }
  }
}

TEST(MkmapFrame, RefusesAreasThatTheFlatProjectionCannotShow) {
  const struct {
    double lat, lon, half;
    const char* says;
  } cases[] = {
      {80.5, 0, 4, "pole"},
      {-85, 0, 4, "pole"},
      {70, 20, 2048, "past the pole"},
      {0, 0, 5000, "more than half the globe"},
  };
  for (const auto& c : cases) {
    MapFrame f;
    std::string error;
    EXPECT_FALSE(MakeFrame(c.lat, c.lon, c.half, &f, &error)) << c.lat;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(MkmapFrame, AreaAcrossTheDateLineStaysContinuous) {
  MapFrame f;
  std::string error;
  ASSERT_TRUE(MakeFrame(-17.7, -179.5, 64, &f, &error)) << error;
  // 179.9 W is just east of the centre at 179.5 E.
  EXPECT_TRUE(Inside(f, {-17.7, 179.9}));
  const UnitPoint u = ToUnits(f, {-17.7, 179.9});
  EXPECT_GT(u.x, ToUnits(f, {-17.7, -179.5}).x);
  EXPECT_LT(u.x, AreaUnits(f).x1);
}

TEST(MkmapFrame, ClipKeepsThePiecesInsideTheBox) {
  const UnitBox box{0, 0, 10, 10};
  // In, out through the right edge, back in through the top edge.
  const UnitLine line = {{5, 5}, {15, 5}, {15, -5}, {5, -5}, {5, 2}};
  const std::vector<UnitLine> pieces = ClipLine(line, box);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (UnitLine{{5, 5}, {10, 5}}));
  EXPECT_EQ(pieces[1], (UnitLine{{5, 0}, {5, 2}}));
  EXPECT_TRUE(ClipLine({{20, 20}, {30, 30}}, box).empty());
  EXPECT_EQ(ClipLine({{-5, 5}, {15, 5}}, box), (std::vector<UnitLine>{{{0, 5}, {10, 5}}}));
}

// ---------------------------------------------------------------------------
// Simplification

TEST(MkmapSimplify, DouglasPeuckerKeepsWhatDepartsFromTheLine) {
  // Two straight runs with small wiggles, a step between them.
  const UnitLine line = {{0, 0}, {10, 0.4}, {20, -0.3}, {30, 0}, {40, 10}, {50, 10.3}, {60, 9.8}, {70, 10}};
  EXPECT_EQ(SimplifyLine(line, 1, 1), (UnitLine{{0, 0}, {30, 0}, {40, 10}, {70, 10}}));
  EXPECT_EQ(SimplifyLine(line, 8, 1), (UnitLine{{0, 0}, {70, 10}}));
  // Distances are measured with X scaled as the screen draws it.
  const UnitLine sideways = {{0, 0}, {3, 10}, {0, 20}};
  EXPECT_EQ(SimplifyLine(sideways, 2, 1).size(), 3u);
  EXPECT_EQ(SimplifyLine(sideways, 2, 0.5).size(), 2u);
  // A ring stays a ring and keeps its far side.
  const UnitLine ring = {{0, 0}, {10, 0.1}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
  const UnitLine simple = SimplifyLine(ring, 1, 1);
  EXPECT_EQ(simple.front(), simple.back());
  EXPECT_NE(std::find(simple.begin(), simple.end(), UnitPoint{20, 20}), simple.end());
  EXPECT_EQ(simple.size(), 5u);
}

TEST(MkmapSimplify, RoundsAndDropsWhatIsTooSmallToShow) {
  const std::vector<SourceLine> lines = {
      {11, {{0.2, 0.2}, {100.4, 0.6}, {200.2, 50.5}}},         // X held at 1 or more
      {11, {{500, 500}, {501, 501}, {500, 502}, {500, 500}}},  // a speck
      {6, {{1000, 1000}, {1000.2, 1000.1}}},                   // too short
  };
  const std::vector<FileLine> out = SimplifyAll(lines, 1, 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].colour, 11);
  EXPECT_EQ(out[0].points, (std::vector<IntPoint>{{1, 0}, {100, 1}, {200, 51}}));
  EXPECT_EQ(RecordsFor(out), 4);
}

TEST(MkmapSimplify, ToleranceGrowsUntilTheLinesFitTheirRecords) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wiggle(-30, 30);
  std::vector<SourceLine> lines;
  for (int l = 0; l < 12; ++l) {
    SourceLine line{l % 2 ? 11 : 6, {}};
    for (int i = 0; i < 300; ++i) line.points.push_back({100.0 + i * 50, 2000.0 + l * 1000 + wiggle(random)});
    lines.push_back(line);
  }
  // Twelve lines take at least 36 records: a pen record and two points each.
  for (const int budget : {999, 300, 40}) {
    const FitResult fit = SimplifyToFit(lines, 0.95, budget);
    EXPECT_LE(fit.records, budget);
    EXPECT_EQ(fit.records, RecordsFor(fit.lines));
    EXPECT_EQ(fit.source_points, 3600);
    // The tolerance before it in the series would not have fitted.
    EXPECT_GT(RecordsFor(SimplifyAll(lines, fit.tolerance / 1.1, 0.95)), budget);
  }
}

TEST(MkmapSimplify, JoinsPiecesThatMeet) {
  std::vector<SourceLine> lines = {
      {11, {{0, 0}, {1, 1}}}, {11, {{2, 2}, {1, 1}}},  // meets the first end to end
      {11, {{2, 2}, {3, 3}}}, {6, {{3, 3}, {4, 4}}},   // another colour does not join
      {11, {{9, 9}, {8, 8}}},
  };
  const std::vector<SourceLine> joined = JoinLines(lines);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[0].points, (UnitLine{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(joined[1].colour, 6);
  EXPECT_EQ(joined[2].points.size(), 2u);
}

TEST(MkmapSimplify, MinRangeFollowsTheDetail) {
  // 12000 / 2 pixels: a detail of d degrees needs a range of 6000 d.
  EXPECT_EQ(MinRangeFor(0.5, 100000, 'f'), 4);      // GSHHG full, 40 m: 2.16 miles
  EXPECT_EQ(MinRangeFor(0.5, 1000000, 'c'), 2048);  // crude, 25 km
  EXPECT_EQ(MinRangeFor(200, 2000, 'h'), 1024);     // 600 / 2000 degrees
  EXPECT_EQ(MinRangeFor(0, 1e9, 'f'), 4);
  EXPECT_EQ(SourceResolution('h'), 0.2 / 111.2);
}

// ---------------------------------------------------------------------------
// City tags

Place At(const std::string& name, double lat, double lon, int weight) {
  return {name, {lat, lon}, kCity, weight, "06"};
}

TEST(MkmapTags, LargerPlacesShowAtWiderRangesAndNoneOverlap) {
  MapFrame f;
  std::string error;
  ASSERT_TRUE(MakeFrame(37.8, 122.4, 64, &f, &error)) << error;
  std::vector<Place> places = {At("Big City", 37.80, 122.40, 100), At("Smallville", 37.82, 122.38, 90),
                               At("Far Town", 37.20, 121.60, 3), At("Outside", 39.5, 122.4, 500)};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> lat(36.8, 38.8), lon(121.2, 123.6);
  std::uniform_int_distribution<int> weight(0, 50);
  for (int i = 0; i < 300; ++i)
    places.push_back(At("Place" + std::to_string(i), lat(random), lon(random), weight(random)));

  const std::vector<ChosenTag> tags = ChooseTags(f, places, 2, 32);
  ASSERT_EQ(tags.size(), 80u);
  EXPECT_EQ(tags[0].text, "Big City");
  EXPECT_EQ(tags[0].max_range, 32);
  for (const ChosenTag& t : tags) EXPECT_NE(t.text, "Outside");
  const auto small = std::find_if(tags.begin(), tags.end(), [](const ChosenTag& t) { return t.text == "Smallville"; });
  ASSERT_NE(small, tags.end());
  EXPECT_LT(small->max_range, 32);
  EXPECT_FALSE(TagsOverlap("Big City", {37.80, 122.40}, "Smallville", {37.82, 122.38}, small->max_range, f.lon_factor));
  EXPECT_TRUE(
      TagsOverlap("Big City", {37.80, 122.40}, "Smallville", {37.82, 122.38}, small->max_range * 2, f.lon_factor));
  // At every range the tags shown stand clear of each other, and fewer show
  // the wider the range.
  size_t shown_before = 1000;
  for (double range : RangeSteps(2, 32)) {
    std::vector<const ChosenTag*> shown;
    for (const ChosenTag& t : tags)
      if (t.max_range >= range) shown.push_back(&t);
    for (size_t a = 0; a < shown.size(); ++a)
      for (size_t b = a + 1; b < shown.size(); ++b)
        EXPECT_FALSE(TagsOverlap(shown[a]->text, shown[a]->pos, shown[b]->text, shown[b]->pos, range, f.lon_factor))
            << shown[a]->text << " and " << shown[b]->text << " at " << range;
    EXPECT_LE(shown.size(), shown_before);
    shown_before = shown.size();
  }
}

// ---------------------------------------------------------------------------
// Command line

TEST(MkmapOptions, ReadsTheCommandLine) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--centre", "37.8,122.4", "--range", "64", "--sizes", "8,512,32,128", "--name", "SFBAY",
                            "--out", "data/", "--gps-offset=-8", "--resolution", "H"},
                           &o, &error))
      << error;
  EXPECT_EQ(o.centre_lat, 37.8);
  EXPECT_EQ(o.centre_lon, 122.4);
  EXPECT_EQ(o.sizes, (std::vector<int>{512, 128, 32, 8}));
  EXPECT_EQ(o.name, "SFBAY");
  EXPECT_EQ(o.out_dir, "data/");
  EXPECT_EQ(o.gps_offset, -8);
  EXPECT_EQ(o.resolution, 'h');
}

TEST(MkmapOptions, RefusesWhatWouldNotMakeAReadableSet) {
  std::string many;
  for (int i = 0; i < 41; ++i) many += (i ? "," : "") + std::to_string(2 << (i % 12));
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--sizes", "64", "--name", "A"}, "--centre"},
      {{"--centre", "37,122", "--name", "A"}, "--sizes"},
      {{"--centre", "37,122", "--sizes", "64"}, "--name"},
      {{"--centre", "37", "--sizes", "64", "--name", "A"}, "LAT,LON"},
      {{"--centre", "95,122", "--sizes", "64", "--name", "A"}, "not a place"},
      {{"--centre", "37,122", "--sizes", "100", "--name", "A"}, "not a power of two"},
      {{"--centre", "37,122", "--sizes", "64,1", "--name", "A"}, "not a power of two"},
      {{"--centre", "37,122", "--sizes", "8192", "--name", "A"}, "not a power of two"},
      {{"--centre", "37,122", "--sizes", "64,32,64", "--name", "A"}, "twice"},
      {{"--centre", "37,122", "--sizes", many, "--name", "A"}, "too many maps (41)"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "TOOLONGNAME"}, "--name"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "A/B"}, "--name"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "A", "--range", "0"}, "--range"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "A", "--resolution", "x"}, "--resolution"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "A", "--colour"}, "unknown option"},
      {{"--centre", "37,122", "--sizes", "64", "--name", "A", "--out"}, "needs a value"},
  };
  for (const auto& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, &o, &error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(MkmapOptions, VersionAndHelpNeedNoOtherOption) {
  const struct {
    std::vector<std::string> args;
    bool help, version;
  } cases[] = {{{"--version"}, false, true}, {{"--help"}, true, false}, {{"-h", "--version"}, true, true}};
  for (const auto& c : cases) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, &o, &error)) << error;
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
  }
  // Every option the map maker takes is in its help.
  for (const char* option : {"--centre", "--center", "--sizes", "--name", "--range", "--gps-offset", "--out",
                             "--resolution", "--gmt", "--zone-tab", "--places", "--zip-areas", "--help", "--version"})
    EXPECT_NE(Usage().find(option), std::string::npos) << option;
}

TEST(MkmapOptions, PlanNestsTheMapsWidestFirst) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions(
      {"--centre", "37.8,122.4", "--sizes", "32,512,8,128", "--name", "SFBAY", "--resolution", "h"}, &o, &error));
  std::vector<PlannedMap> plan;
  ASSERT_TRUE(PlanMaps(o, &plan, &error)) << error;
  ASSERT_EQ(plan.size(), 4u);
  const struct {
    const char* name;
    double half, top, cap;
  } expect[] = {
      {"SFBAY512.map", 256, 2048, 32}, {"SFBAY128.map", 64, 32, 8}, {"SFBAY32.map", 16, 8, 2}, {"SFBAY8.map", 4, 2, 2}};
  for (size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].file_name, expect[i].name);
    EXPECT_EQ(plan[i].frame.half_size, expect[i].half);
    EXPECT_EQ(plan[i].top_range, expect[i].top);
    EXPECT_EQ(plan[i].min_range_cap, expect[i].cap);
    EXPECT_EQ(plan[i].resolution, 'h');
  }
  EXPECT_EQ(AutoResolution(256, true), 'h');
  EXPECT_EQ(AutoResolution(16, true), 'f');
  EXPECT_EQ(AutoResolution(16, false), 'h');
  EXPECT_EQ(AutoResolution(1024, true), 'i');
}

// ---------------------------------------------------------------------------
// The files

TEST(MkmapWriter, HeaderCommentsHoldNoCommaAndTheBodyEndsWithTheTags) {
  MapFileContent c;
  std::string error;
  ASSERT_TRUE(MakeFrame(37.8, 122.4, 4, &c.frame, &error));
  c.lines = {{11, {{1, 2}, {3, 4}}}, {6, {{5, 6}, {7, 8}}}};
  c.tags = {{"Alder", {37.8, 122.27}, 4}};
  c.tolerance = 0.5;
  c.min_range = 2;
  c.title = "A title, with a comma";
  const std::vector<std::string> lines = MapFileLines(c);
  ASSERT_EQ(lines.size(), 8u + 6 + 1 + 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 1) << lines[i];
  EXPECT_EQ(lines[7].find(','), std::string::npos);
  EXPECT_EQ(lines[5], "7,records in the body");
  EXPECT_EQ(lines[6], "2,smallest range in miles for this detail");
  EXPECT_EQ(lines[8], "0,0,11,water");
  EXPECT_EQ(lines[9], "1,2");
  EXPECT_EQ(lines[11], "0,0,6,boundaries");
  EXPECT_EQ(lines[14], "0,-1,15,city tags");
  EXPECT_EQ(lines[15], "Alder,37.8,122.27,4");
  EXPECT_EQ(BodyRecords(c), 7);

  const std::vector<std::string> list = MapListLines(37.8, 122.4, 100, -8, {{"SFBAY8.map", 37.8, 122.4, 4}});
  EXPECT_EQ(list, (std::vector<std::string>{"37.8,centre latitude in degrees north",
                                            "122.4,centre longitude in degrees west", "100,default range in miles",
                                            "-8,hours added to GPS UTC for local time", "SFBAY8.map,37.8,122.4,4"}));
}

TEST(MkmapWriter, WritesCrLfLinesAndReportsAFolderItCannotWrite) {
  const std::string dir = FreshDir("mkmap_writer");
  std::string error;
  ASSERT_TRUE(WriteTextFile(dir + "/new", "A.map", {"1,a", "2,b"}, &error)) << error;
  std::ifstream in(dir + "/new/A.map", std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "1,a\r\n2,b\r\n");
  std::ofstream(dir + "/file") << "x";
  EXPECT_FALSE(WriteTextFile(dir + "/file", "A.map", {"1,a"}, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// GMT

TEST(MkmapGmt, ParsesMultiSegmentText) {
  const std::string text =
      "# a comment\n"
      "> Shore Bin # 1, Level 1\n"
      "-122.5\t37.5\n"
      "-122.4 37.6\r\n"
      "> Shore Bin # 1, Level 1\n"
      "> Shore Bin # 2, Level 2\n"
      "-122.3\t37.7\n"
      "\n"
      "> River\n"
      "10\t-5\n"
      "11\t-6\n"
      "garbage\n"
      "12\t-7\n";
  const std::vector<GeoLine> lines = ParseMultiSegment(text);
  ASSERT_EQ(lines.size(), 2u);  // the one-point and empty segments go
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0][0].lat, 37.5);
  EXPECT_EQ(lines[0][0].lon, 122.5);
  ASSERT_EQ(lines[1].size(), 3u);
  EXPECT_EQ(lines[1][2].lon, -12);
}

TEST(MkmapGmt, RunsProgramsWithoutAShell) {
  const RunResult echo = RunProgram({"echo", "a; b", "$HOME"});
  ASSERT_TRUE(echo.started);
  EXPECT_EQ(echo.status, 0);
  EXPECT_EQ(echo.out, "a; b $HOME\n");
  const RunResult missing = RunProgram({"/nonexistent/program"});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.start_errno, ENOENT);
  const RunResult failing = RunProgram({"ls", "/nonexistent/folder"});
  EXPECT_TRUE(failing.started);
  EXPECT_NE(failing.status, 0);
  EXPECT_FALSE(failing.err.empty());
  const std::string dir = FreshDir("mkmap_run_dir");
  EXPECT_EQ(RunProgram({"pwd"}, dir).out, std::filesystem::canonical(dir).string() + "\n");
  EXPECT_EQ(PackageFor('h'), "gmt-gshhg-high");
  EXPECT_EQ(PackageFor('l'), "gmt-gshhg-low");
  const std::vector<std::string> args = CoastArguments("gmt", Layer::Rivers, 'l', 16, 38, 37, 123, 122);
  EXPECT_EQ(args, (std::vector<std::string>{"gmt", "coast", "-R-123/-122/37/38", "-Dl", "-I0", "-I1", "-I2", "-I3",
                                            "-I4", "-M"}));
}

bool GmtInstalled() {
  const RunResult run = RunProgram({"gmt", "--version"});
  return run.started && run.status == 0;
}

// A small map set made with GMT's low or crude data and the fixture places.
struct MadeSet {
  PlaceFixture places;
  Options options;
  std::string out, err;
  int status = -1;

  MadeSet(const std::string& name, const std::string& centre, const std::string& sizes, const std::string& resolution)
      : places(name) {
    std::string error;
    EXPECT_TRUE(ParseOptions(
        {"--centre",   centre,          "--sizes",  sizes,          "--name",      "TEST",     "--range",
         "100",        "--gps-offset",  "-8",       "--resolution", resolution,    "--out",    places.dir + "/set",
         "--zone-tab", places.zone_tab, "--places", places.places,  "--zip-areas", places.zips, "--world-places",
         places.world},
        &options, &error))
        << error;
    std::ostringstream o, e;
    status = RunMkmap(options, o, e);
    out = o.str();
    err = e.str();
  }
  std::string SetDir() const { return places.dir + "/set"; }
};

// The map list and files written into a test app's current folder.
void CopySetTo(const std::string& from, const std::string& to) {
  for (const auto& entry : std::filesystem::directory_iterator(from))
    std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << path << ": " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(MkmapSet, ReadsBackThroughTheMapListAndMapFiles) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  MadeSet set("mkmap_set_bay", "37.8,122.4", "8,32", "l");
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("TEST32.map: 32 miles across"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("tolerance"), std::string::npos);

  MapApp m("mkmap_set_bay_app");
  CopySetTo(set.SetDir(), m.dir);
  LoadMapList(m.app);
  EXPECT_EQ(m.st.LastError, 0);
  EXPECT_FLOAT_EQ(m.st.MapCenterLat, 37.8f);
  EXPECT_FLOAT_EQ(m.st.MapCenterLon, 122.4f);
  EXPECT_EQ(m.st.ViewRange, 64);
  EXPECT_EQ(m.st.GpsHourOffset, -8);
  ASSERT_EQ(m.st.MapCount, 2);
  EXPECT_EQ(m.st.MapList[1].MapName, "TEST32.map");
  EXPECT_EQ(m.st.MapList[1].MapHalfSize, 16);
  EXPECT_EQ(m.st.MapList[2].MapName, "TEST8.map");
  EXPECT_EQ(m.st.MapList[2].MapHalfSize, 4);

  // ChooseMap picks the nested map once the view's square is inside it.
  const struct {
    double lat, lon;
    float range;
    int chosen;
  } views[] = {{37.8, 122.4, 64, 1}, {37.8, 122.4, 8, 1},   {37.8, 122.4, 4, 1},  {37.8, 122.4, 2, 2},
               {37.8, 122.4, 1, 2},  {37.82, 122.42, 2, 2}, {37.8, 122.35, 2, 1}, {37.8, 122.1, 8, 1}};
  for (const auto& v : views) {
    m.SetView(v.lat, v.lon, v.range);
    ChooseMap(m.app);
    EXPECT_EQ(m.st.ChosenMap, v.chosen) << v.lat << "," << v.lon << " at " << v.range;
  }

  // Every file loads within the tables, as the maker counted it.
  for (int i = 1; i <= 2; ++i) {
    const std::vector<std::string> lines = FileLines(set.SetDir() + "/" + m.st.MapList[i].MapName);
    ASSERT_GT(lines.size(), 8u);
    const size_t marker = std::find(lines.begin(), lines.end(), "0,-1,15,city tags") - lines.begin();
    ASSERT_LT(marker, lines.size());
    m.SetView(37.8, 122.4, i == 1 ? 8.0f : 2.0f);
    ChooseMap(m.app);
    ASSERT_EQ(m.st.ChosenMap, i);
    const MapSlot& slot = m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)];
    EXPECT_EQ(slot.SlotName, m.st.MapList[i].MapName);
    EXPECT_EQ(slot.RecordCount, static_cast<int>(Val(lines[5])));
    EXPECT_EQ(slot.RecordCount, static_cast<int>(marker) - 7);
    EXPECT_LE(slot.RecordCount, MapRecordMax);
    EXPECT_EQ(slot.TagCount, static_cast<int>(lines.size() - marker - 1));
    EXPECT_LE(slot.TagCount, MapTagMax);
    EXPECT_EQ(slot.MinRange, static_cast<float>(Val(lines[6])));
    // PgDn from the wider map reaches the 8-mile one, which is drawn at 2.
    EXPECT_LE(slot.MinRange, 2);
    EXPECT_EQ(slot.MapPoints[static_cast<size_t>(slot.RecordCount)].X, 0);  // the tag marker
    EXPECT_EQ(slot.MapPoints[static_cast<size_t>(slot.RecordCount)].Y, 15);
  }
  // The fixture's places inside the 32-mile map have tags, Bayport on land.
  m.SetView(37.8, 122.4, 8);
  ChooseMap(m.app);
  const MapSlot& wide = m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)];
  std::set<std::string> names;
  for (int t = 1; t <= wide.TagCount; ++t) names.insert(RTrim(wide.MapTags[static_cast<size_t>(t)].TagText));
  EXPECT_TRUE(names.count("Bayport") && names.count("Alder") && names.count("Bay Harbour")) << names.size();
  for (int t = 1; t <= wide.TagCount; ++t) {
    if (RTrim(wide.MapTags[static_cast<size_t>(t)].TagText) == "Bayport") {
      EXPECT_NEAR(wide.MapTags[static_cast<size_t>(t)].TagLon, 122.416, 1e-3);
    }
  }
}

// Every source vertex that the file holds is drawn where ToScreen puts its
// latitude and longitude.
void ExpectCoastWhereToScreenPutsIt(const std::string& test, const std::string& centre, double lat, double lon) {
  MadeSet set(test, centre, "32", "l");
  ASSERT_EQ(set.status, 0) << set.err;
  std::vector<PlannedMap> plan;
  std::string error;
  ASSERT_TRUE(PlanMaps(set.options, &plan, &error)) << error;
  std::vector<GeoLine> coast;
  ASSERT_TRUE(ReadLayer("gmt", Layer::Coast, 'l', plan[0].frame, &coast, &error)) << error;

  MapApp m(test + "_app");
  CopySetTo(set.SetDir(), m.dir);
  LoadMapList(m.app);
  m.SetView(lat, lon, 16);
  m.st.CitiesOn = false;
  ChooseMap(m.app);
  DrawMap(m.app);
  const MapSlot& slot = m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)];
  std::set<std::pair<int, int>> records;
  for (int k = 1; k <= slot.RecordCount; ++k)
    if (slot.MapPoints[static_cast<size_t>(k)].X != 0)
      records.insert({slot.MapPoints[static_cast<size_t>(k)].X, slot.MapPoints[static_cast<size_t>(k)].Y});
  // DrawMap's transform of the slot.
  const double ky = m.st.PixelsPerDegree / slot.UnitsPerDegree;
  const double kx = ky * m.st.LonFactor;
  const double x0 = m.st.MapCenterX - m.st.LonFactor * (m.st.PixelsPerDegree * (slot.RefLon - m.st.MapCenterLon));
  const double y0 = m.st.MapCenterY - m.st.MapYScale * (m.st.PixelsPerDegree * (slot.RefLat - m.st.MapCenterLat));
  int matched = 0, on_screen = 0;
  for (const GeoLine& line : coast) {
    for (const GeoPoint& p : line) {
      if (!Inside(plan[0].frame, p)) continue;
      const UnitPoint u = ToUnits(plan[0].frame, p);
      if (!records.count({Round(u.x), Round(u.y)})) continue;
      ++matched;
      const ScreenPoint s = ToScreen(m.st, p.lat, p.lon);
      EXPECT_NEAR(Round(u.x) * kx + x0, s.x, 1) << p.lat << "," << p.lon;
      EXPECT_NEAR(Round(u.y) * ky + y0, s.y, 1) << p.lat << "," << p.lon;
      // And the drawn line passes within a pixel of it (rows 3 to 23 hold
      // no text).
      if (s.x < 1 || s.x > 638 || s.y < 3 * 14 || s.y > 22 * 14) continue;
      ++on_screen;
      int water = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) water += m.PixelAt(s.x + dx, s.y + dy) == 11;
      EXPECT_GT(water, 0) << "no coast drawn at " << p.lat << "," << p.lon;
    }
  }
  EXPECT_GE(matched, 3);
  EXPECT_GE(on_screen, 1);
}

TEST(MkmapSet, SourceCoastLandsWhereToScreenPutsIt) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  ExpectCoastWhereToScreenPutsIt("mkmap_screen_bay", "37.8,122.4", 37.8, 122.4);
}

TEST(MkmapSet, EasternHemisphereScalesAsWell) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  ExpectCoastWhereToScreenPutsIt("mkmap_screen_sydney", "-33.87,-151.21", -33.87, -151.21);
}

TEST(MkmapSet, AreaWithoutCoastStillGivesAReadableFile) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  MadeSet set("mkmap_no_coast", "39.8,98.6", "8", "c");
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("no coastline"), std::string::npos) << set.out;
  MapApp m("mkmap_no_coast_app");
  CopySetTo(set.SetDir(), m.dir);
  LoadMapList(m.app);
  m.SetView(39.8, 98.6, 2);
  ChooseMap(m.app);
  EXPECT_EQ(m.st.LastError, 0);
  const MapSlot& slot = m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)];
  EXPECT_EQ(slot.SlotName, "TEST8.map");
  EXPECT_GE(slot.RecordCount, 1);  // the pen record of the (empty) tag section at least
  EXPECT_EQ(slot.TagCount, 0);
  EXPECT_GT(slot.UnitsPerDegree, 0);
}

TEST(MkmapSet, MissingGmtIsNamedAndNothingIsWritten) {
  PlaceFixture places("mkmap_no_gmt");
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--centre", "37.8,122.4", "--sizes", "8", "--name", "TEST", "--resolution", "l", "--out",
                            places.dir + "/set", "--gmt", places.dir + "/no-gmt-here", "--zone-tab", places.zone_tab,
                            "--places", places.places, "--zip-areas", places.zips},
                           &o, &error));
  std::ostringstream out, err;
  EXPECT_EQ(RunMkmap(o, out, err), 1);
  EXPECT_NE(err.str().find("install the Debian packages gmt"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(places.dir + "/set/MAPLIST.map"));
}

TEST(MkmapSet, NearAPoleIsRefusedBeforeAnythingRuns) {
  PlaceFixture places("mkmap_pole");
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--centre", "82,40", "--sizes", "8", "--name", "TEST", "--out", places.dir + "/set",
                            "--gmt", places.dir + "/no-gmt-here"},
                           &o, &error));
  std::ostringstream out, err;
  EXPECT_EQ(RunMkmap(o, out, err), 1);
  EXPECT_NE(err.str().find("pole"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(places.dir + "/set"));
}

// ---------------------------------------------------------------------------
// World places, tag texts and the operator's own lines

TEST(MkmapWorld, NamesBecomePlainAsciiAndShortenBeforeTheCut) {
  const struct {
    const char* name;
    const char* tag;
  } cases[] = {
      {"Z\xC3\xBCrich", "Zurich"},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "Lodz"},
      {"Gro\xC3\x9F" "beeren", "Grossbeeren"},
      {"\xC4\x90\xC3\xA0 N\xE1\xBA\xB5ng", "Da Nang"},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
      {"Cox\xE2\x80\x99s B\xC4\x81z\xC4\x81r", "Cox's Bazar"},
      {"Randolph Town", "Randolph"},
      {"Ho Chi Minh City", "Ho Chi Minh"},
      {"Jersey City", "Jersey City"},  // fits: the City stays
      {"Saint-\xC3\x89tienne-du-Rouvray", "St-Etienne"},  // cut at a hyphen
      {"Mount Prospect", "Mt Prospect"},
      {"North Charleston", "N Charleston"},
      {"Saint Petersburg", "StPetersburg"},
      {"Frankfurt am Main", "Frankfurt"},
      {"Newcastle upon Tyne", "Newcastle"},
      {"Rio de Janeiro", "RiodeJaneiro"},  // fits without its blanks
  };
  for (const auto& c : cases) EXPECT_EQ(TagName(c.name), c.tag) << c.name;
  // The census legal forms go, with a Town that the name repeats.
  std::string name;
  int kind = -1;
  ASSERT_TRUE(CensusName("Randolph Town city, MA", &name, &kind));
  EXPECT_EQ(name, "Randolph");
  EXPECT_EQ(kind, kCity);
  ASSERT_TRUE(CensusName("Randolph village, MO", &name, &kind));
  EXPECT_EQ(name, "Randolph");
}

TEST(MkmapWorld, ALongOfficialNameLosesItsGenericHeadNotItsName) {
  const struct {
    const char* name;
    const char* tag;
  } cases[] = {
      {"City of Westminster", "Westminster"},
      {"Town of Framingham", "Framingham"},
      {"Borough of Queens Park", "Queens Park"},
      {"Royal Borough of Greenwich", "Greenwich"},
      {"London Borough of Camden", "Camden"},
      {"County of Brant Ontario", "BrantOntario"},  // the rest shortened as any name
      {"District of North Vancouver", "N Vancouver"},
      {"Municipality of Anchorage", "Anchorage"},
      {"City and County of Honolulu", "Honolulu"},
      {"Regional Municipality of Peel", "Peel"},
      {"Royal Borough of Kingston upon Thames", "Kingston"},
      {"City of Bath", "City of Bath"},           // fits: kept whole
      {"Cityof Westminster", "Cityof Westm"},     // no head without its "of"
      {"City of", "City of"},                     // a head and nothing after it
      {"Kingdom of the Netherlands", "Kingdom"},  // not a place's generic head
  };
  for (const auto& c : cases) EXPECT_EQ(TagName(c.name), c.tag) << c.name;
  // Westminster as GeoNames gives it.
  Place p;
  ASSERT_TRUE(ParseGeoNamesLine(
      "2634341\tCity of Westminster\tCity of Westminster\t\t51.4975\t-0.1357\tP\tPPLA3\tGB\t\tENG\tGLA\t\t\t"
      "247614\t\t\t\t",
      &p));
  EXPECT_EQ(p.name, "Westminster");
  EXPECT_NEAR(p.pos.lat, 51.4975, 1e-9);
  EXPECT_NEAR(p.pos.lon, 0.1357, 1e-9);  // west positive
  // And in the gazetteer Debian ships, when it is installed: no place there
  // is tagged with a generic head alone.
  std::vector<Place> world;
  std::string error;
  if (ReadWorldPlaces(kBuiltInGazetteer, &world, &error)) {
    const auto westminster = std::find_if(world.begin(), world.end(), [](const Place& w) {
      return std::fabs(w.pos.lat - 51.4975) < 1e-3 && std::fabs(w.pos.lon - 0.1357) < 1e-3;
    });
    ASSERT_NE(westminster, world.end());
    EXPECT_EQ(westminster->name, "Westminster");
    for (const Place& w : world) {
      EXPECT_NE(w.name, "City") << w.pos.lat << " " << w.pos.lon;
      EXPECT_NE(w.name, "Town") << w.pos.lat << " " << w.pos.lon;
      EXPECT_NE(w.name, "Borough") << w.pos.lat << " " << w.pos.lon;
    }
  }
}

TEST(MkmapWorld, ReadsGeoNamesLinesAndNamesTheSourceWhenMissing) {
  PlaceFixture f("mkmap_world");
  std::vector<Place> world;
  std::string error;
  ASSERT_TRUE(ReadWorldPlaces(f.world, &world, &error)) << error;
  ASSERT_EQ(world.size(), 2u);
  EXPECT_EQ(world[1].name, "Zurich");
  EXPECT_EQ(world[1].population, 341730);
  EXPECT_NEAR(world[1].pos.lat, 47.36667, 1e-9);
  EXPECT_NEAR(world[1].pos.lon, -8.55, 1e-9);  // west positive
  Place p;
  // Not a populated place (feature class H, a stream), too few fields, a
  // latitude beyond the pole.
  EXPECT_FALSE(ParseGeoNamesLine("3\tRhine\tRhine\t\t47.6\t9.5\tH\tSTM\tCH\t\t\t\t\t\t0\t\t\t\t", &p));
  EXPECT_FALSE(ParseGeoNamesLine("4\tAlder\tAlder\t37.8\t-122.27", &p));
  EXPECT_FALSE(ParseGeoNamesLine("5\tX\tX\t\t95\t1\tP\tPPL\tXX\t\t\t\t\t\t10\t\t\t\t", &p));
  // A name in another script is known by its ASCII form.
  ASSERT_TRUE(ParseGeoNamesLine("6\t\xE6\x9D\xB1\xE4\xBA\xAC\tTokyo\t\t35.69\t139.69\tP\tPPLC\tJP\t\t\t\t\t\t8336599\t\t\t\t", &p));
  EXPECT_EQ(p.name, "Tokyo");
  world.clear();
  EXPECT_TRUE(ReadWorldPlaces(kNoGazetteer, &world, &error));
  EXPECT_TRUE(world.empty());
  EXPECT_FALSE(ReadWorldPlaces(f.dir + "/none.txt", &world, &error));
  EXPECT_NE(error.find("libgeonames-dev"), std::string::npos) << error;
  // The gazetteer Debian ships: some 24,000 places of 15,000 people or more.
  world.clear();
  if (ReadWorldPlaces(kBuiltInGazetteer, &world, &error)) {
    EXPECT_GT(world.size(), 20000u);
    const auto zurich = std::find_if(world.begin(), world.end(), [](const Place& w) { return w.name == "Zurich"; });
    ASSERT_NE(zurich, world.end());
    EXPECT_GT(zurich->population, 300000);
    EXPECT_NEAR(zurich->pos.lon, -8.55, 0.1);
  } else {
    EXPECT_NE(error.find("libgeonames-dev"), std::string::npos) << error;
  }
}

TEST(MkmapWorld, PopulationRanksFirstAndATextIsTaggedOnce) {
  // The census town and the gazetteer's city of the same name are one
  // place, ranked by the population; far apart, two Springfields are two
  // places, but only the larger gets a tag on a map that holds both.
  std::vector<Place> places = {{"Alder", {37.80, 122.27}, kCity, 40, "06", 0},
                               {"Alder", {37.801, 122.271}, kCity, 0, "", 52000},
                               {"Bay Harbour", {37.78, 122.27}, kZoneCity, 0, "", 0},
                               {"Springfield", {37.5, 122.0}, kCity, 0, "", 20000},
                               {"Springfield", {38.3, 122.9}, kCity, 0, "", 30000}};
  const std::vector<Place> kept = DropDuplicates(places);
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0].name, "Alder");
  EXPECT_EQ(kept[0].population, 52000);
  EXPECT_EQ(kept[1].name, "Springfield");
  EXPECT_EQ(kept[1].population, 30000);
  EXPECT_EQ(kept[3].name, "Bay Harbour");  // no population: after those that have one
  MapFrame f;
  std::string error;
  ASSERT_TRUE(MakeFrame(37.8, 122.4, 64, &f, &error)) << error;
  const std::vector<ChosenTag> tags = ChooseTags(f, kept, 2, 32);
  int springfields = 0;
  for (const ChosenTag& t : tags) springfields += t.text == "Springfield";
  EXPECT_EQ(springfields, 1);
  const auto springfield =
      std::find_if(tags.begin(), tags.end(), [](const ChosenTag& t) { return t.text == "Springfield"; });
  ASSERT_NE(springfield, tags.end());
  EXPECT_EQ(springfield->pos.lat, 38.3);
}

TEST(MkmapWorld, RecordsGoByPriorityWhenTheToleranceMayGrowNoFurther) {
  // A coast of 400 points and roads of 2000 points, all wiggling well above
  // the tolerance: at the largest tolerance the coast is kept whole, the
  // roads as far as the records reach, the longest first.
  std::vector<SourceLine> lines;
  SourceLine coast{11, {}, 0};
  for (int i = 0; i < 400; ++i) coast.points.push_back({100.0 + i * 10, 1000.0 + (i % 2) * 50});
  lines.push_back(coast);
  for (int r = 0; r < 10; ++r) {
    SourceLine road{12, {}, 2};
    for (int i = 0; i < 100 + r * 20; ++i) road.points.push_back({100.0 + i * 10, 3000.0 + r * 500 + (i % 2) * 50});
    lines.push_back(road);
  }
  const FitResult fit = SimplifyToFit(lines, 1, 999, 0.5, 5);
  EXPECT_TRUE(fit.by_priority);
  EXPECT_LE(fit.records, 999);
  EXPECT_LT(fit.tolerance * 1.1, 5.0 * 1.1 + 1e-9);
  EXPECT_EQ(fit.kept.at(0), (PriorityCount{1, 1, 401}));
  const PriorityCount roads = fit.kept.at(2);
  EXPECT_EQ(roads.source_lines, 10);
  EXPECT_GT(roads.lines, 0);
  EXPECT_LT(roads.lines, 10);
  EXPECT_EQ(fit.records, 401 + roads.records);
  // The longest roads went first.
  for (const FileLine& line : fit.lines)
    if (line.priority == 2) {
      EXPECT_GE(line.points.size(), 100u + 20 * (10 - static_cast<size_t>(roads.lines)));
    }
  // Without a limit the tolerance grows until everything fits.
  const FitResult all = SimplifyToFit(lines, 1, 999);
  EXPECT_FALSE(all.by_priority);
  EXPECT_EQ(all.kept.at(2).lines, 10);
}

std::string FixturePath(const std::string& name) {
  return std::string(ZOLT_TEST_DATA_DIR) + "/../tests/fixtures/mkmap/" + name;
}

// The pen records of a map file, each with its points, in file order.
std::vector<std::pair<int, std::vector<std::pair<int, int>>>> PenLines(const std::vector<std::string>& lines) {
  std::vector<std::pair<int, std::vector<std::pair<int, int>>>> pens;
  for (size_t i = 8; i < lines.size(); ++i) {
    if (StartsWith(lines[i], "0,-1,")) break;
    std::vector<std::string> items;
    std::istringstream in(lines[i]);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    if (items[0] == "0") {
      pens.push_back({std::stoi(items[2]), {}});
    } else if (!pens.empty()) {
      pens.back().second.push_back({std::stoi(items[0]), std::stoi(items[1])});
    }
  }
  return pens;
}

// The file position of a point by the map file's own header: X grows
// eastwards and Y southwards from the reference point, UnitsPerDegree each.
std::pair<int, int> UnitsOf(const std::vector<std::string>& lines, double lat, double lon_west) {
  const double ref_lat = Val(lines[0]), ref_lon = Val(lines[1]), units = Val(lines[2]);
  return {Round((ref_lon - lon_west) * units), Round((ref_lat - lat) * units)};
}

void ExpectRoadsInTheirColours(const std::string& test, const std::string& fixture) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  PlaceFixture places(test);
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--centre", "52.37,-4.9", "--sizes", "128,32", "--name", "RD", "--resolution", "c",
                            "--out", places.dir + "/set", "--roads", FixturePath(fixture), "--world-places",
                            places.world, "--zone-tab", places.zone_tab, "--places", places.places, "--zip-areas",
                            places.zips},
                           &o, &error))
      << error;
  std::ostringstream out, err;
  ASSERT_EQ(RunMkmap(o, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("major roads 1 of 1 lines"), std::string::npos) << out.str();
  for (const int side : {32, 128}) {
    const std::vector<std::string> lines = FileLines(places.dir + "/set/RD" + std::to_string(side) + ".map");
    ASSERT_GT(lines.size(), 8u);
    const auto pens = PenLines(lines);
    std::vector<std::vector<std::pair<int, int>>> major, other;
    for (const auto& [colour, points] : pens) {
      if (colour == 12) major.push_back(points);
      if (colour == 4) other.push_back(points);
    }
    // The motorway bends at 52.37 N 4.90 E: its three points, in colour 12.
    ASSERT_EQ(major.size(), 1u) << side;
    EXPECT_EQ(major[0], (std::vector<std::pair<int, int>>{UnitsOf(lines, 52.30, -4.80), UnitsOf(lines, 52.37, -4.90),
                                                          UnitsOf(lines, 52.40, -5.00)}))
        << side;
    // The residential street shows in colour 4 on the 32-mile map only.
    const std::vector<std::pair<int, int>> street = {UnitsOf(lines, 52.36, -4.88), UnitsOf(lines, 52.38, -4.92)};
    EXPECT_EQ(std::count(other.begin(), other.end(), street), side == 32 ? 1 : 0) << side;
    if (side == 32) {
      const std::string title = lines[7];
      EXPECT_NE(title.find("with roads from " + fixture), std::string::npos) << title;
      EXPECT_EQ(title.find("(c) OpenStreetMap contributors ODbL") != std::string::npos, EndsWith(fixture, ".osm"))
          << title;
    }
  }
}

// The operator's own line files are read through GDAL; a build without it
// says so when asked for them, and these tests have nothing to read with.
#ifdef ZOLT_HAVE_GDAL
constexpr bool kBuiltWithGdal = true;
#else
constexpr bool kBuiltWithGdal = false;
#endif

TEST(MkmapOwnLines, GeoJsonRoadsInTheirColoursAtTheirMapUnits) {
  if (!kBuiltWithGdal) GTEST_SKIP() << "built without GDAL";
  ExpectRoadsInTheirColours("mkmap_geojson", "mkmap_roads.geojson");
}

TEST(MkmapOwnLines, OpenStreetMapWaysInTheirColoursAtTheirMapUnits) {
  if (!kBuiltWithGdal) GTEST_SKIP() << "built without GDAL";
  ExpectRoadsInTheirColours("mkmap_osm", "mkmap_ways.osm");
  // The same file gives its railway as a line and its roads to no other
  // layer; a map made from it carries OpenStreetMap's credit.
  UserLines user;
  std::string error;
  ASSERT_TRUE(ReadUserFile(FixturePath("mkmap_ways.osm"), {UserKind::Lines}, 53, 51, -4, -6, &user, &error)) << error;
  ASSERT_EQ(user.lines.size(), 1u);
  EXPECT_NEAR(user.lines[0][0].lat, 52.35, 1e-9);
  EXPECT_NEAR(user.lines[0][0].lon, -4.82, 1e-9);
  EXPECT_TRUE(user.major_roads.empty() && user.other_roads.empty() && user.minor_roads.empty());
  // Read once for roads and lines together, each way goes where it belongs.
  UserLines both;
  ASSERT_TRUE(ReadUserFile(FixturePath("mkmap_ways.osm"), {UserKind::Roads, UserKind::Lines}, 53, 51, -4, -6, &both,
                           &error))
      << error;
  EXPECT_EQ(both.major_roads.size(), 1u);
  EXPECT_EQ(both.other_roads.size(), 1u);
  EXPECT_EQ(both.minor_roads.size(), 1u);
  EXPECT_EQ(both.lines.size(), 1u);
  EXPECT_TRUE(both.water.empty());
  EXPECT_TRUE(OpenStreetMapFile("noord-holland-latest.osm.pbf"));
  EXPECT_FALSE(OpenStreetMapFile("roads.geojson"));
  EXPECT_FALSE(ReadUserFile(FixturePath("none.geojson"), {UserKind::Roads}, 53, 51, -4, -6, &user, &error));
  EXPECT_NE(error.find("none.geojson"), std::string::npos) << error;
  EXPECT_EQ(OtherTag("\"railway\"=>\"rail\",\"power\"=>\"line\"", "power"), "line");
  EXPECT_EQ(OtherTag("\"name\"=>\"x\\\"railway\\\"=>\", \"railway\"=>\"tram\"", "railway"), "");
}

TEST(MkmapOwnLines, FilesWithoutOpenStreetMapKeysGiveTheirLinesByKind) {
  if (!kBuiltWithGdal) GTEST_SKIP() << "built without GDAL";
  const std::string dir = FreshDir("mkmap_fclass");
  auto feature = [](const std::string& properties, double lon) {
    return "{\"type\": \"Feature\", \"properties\": {" + properties +
           "}, \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[" + NumBare(lon) + ", 52.3], [" +
           NumBare(lon + 0.05) + ", 52.4]]}}";
  };
  auto collection = [](const std::vector<std::string>& features) {
    std::string text = "{\"type\": \"FeatureCollection\", \"features\": [";
    for (size_t i = 0; i < features.size(); ++i) text += (i ? ", " : "") + features[i];
    return text + "]}";
  };
  // A railways file and a roads file with one "fclass" each, as the
  // Shapefiles made from OpenStreetMap have; a water file; a file of plain
  // lines.
  std::ofstream(dir + "/railways.geojson") << collection(
      {feature("\"fclass\": \"rail\"", 4.8), feature("\"fclass\": \"tram\"", 4.9)});
  std::ofstream(dir + "/roads.geojson") << collection({feature("\"fclass\": \"primary\"", 4.8),
                                                       feature("\"fclass\": \"footway\"", 4.9),
                                                       feature("\"fclass\": \"track_grade2\"", 5.0)});
  std::ofstream(dir + "/water.geojson") << collection({feature("\"fclass\": \"river\"", 4.8)});
  std::ofstream(dir + "/plain.geojson") << collection({feature("\"name\": \"A\"", 4.8), feature("", 4.9)});
  const struct {
    const char* file;
    UserKind kind;
    size_t major, lines, water;
  } cases[] = {
      {"railways.geojson", UserKind::Lines, 0, 2, 0}, {"roads.geojson", UserKind::Lines, 0, 2, 0},
      {"roads.geojson", UserKind::Roads, 1, 0, 0},    {"water.geojson", UserKind::Water, 0, 0, 1},
      {"plain.geojson", UserKind::Roads, 2, 0, 0},    {"plain.geojson", UserKind::Lines, 0, 2, 0},
      {"plain.geojson", UserKind::Water, 0, 0, 2},
  };
  for (const auto& c : cases) {
    UserLines user;
    std::string error;
    ASSERT_TRUE(ReadUserFile(dir + "/" + c.file, {c.kind}, 53, 51, -4, -6, &user, &error)) << error;
    EXPECT_EQ(user.major_roads.size(), c.major) << c.file;
    EXPECT_EQ(user.lines.size(), c.lines) << c.file;
    EXPECT_EQ(user.water.size(), c.water) << c.file;
    EXPECT_TRUE(user.other_roads.empty() && user.minor_roads.empty()) << c.file;
  }
  // Lines outside the area are not read.
  UserLines user;
  std::string error;
  ASSERT_TRUE(ReadUserFile(dir + "/plain.geojson", {UserKind::Roads}, 40, 39, 100, 99, &user, &error)) << error;
  EXPECT_TRUE(user.major_roads.empty());
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(MkmapSet, MakingTheShippedSetGivesItsFiles) {
  if (!GmtInstalled() || !ResolutionAvailable("gmt", 'f')) GTEST_SKIP() << "GMT's full resolution is not installed";
  std::vector<Place> probe;
  std::string error;
  if (!ReadWorldPlaces(kBuiltInGazetteer, &probe, &error)) GTEST_SKIP() << error;
  // The command of data/README.
  const std::string dir = FreshDir("mkmap_shipped");
  Options o;
  ASSERT_TRUE(ParseOptions({"--centre", "37.8,122.4", "--range", "64", "--sizes", "512,128,32,8", "--name", "SFBAY",
                            "--out", dir, "--gps-offset", "-8"},
                           &o, &error))
      << error;
  std::ostringstream out, err;
  ASSERT_EQ(RunMkmap(o, out, err), 0) << err.str();
  for (const char* name : {"MAPLIST.map", "SFBAY512.map", "SFBAY128.map", "SFBAY32.map", "SFBAY8.map"}) {
    const std::string made = FileBytes(dir + "/" + name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == FileBytes(std::string(ZOLT_TEST_DATA_DIR) + "/" + name)) << name << " differs from data/";
  }
}

// A map set of a world city made from the gazetteer Debian ships, read
// back as ZOLT reads it.
void ExpectWorldMap(const std::string& test, double lat, double lon, const std::vector<std::string>& names) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  std::vector<Place> probe;
  std::string error;
  if (!ReadWorldPlaces(kBuiltInGazetteer, &probe, &error)) GTEST_SKIP() << error;
  const std::string dir = FreshDir(test);
  Options o;
  // The 128-mile map of a nested pair, drawn down to range 8.
  ASSERT_TRUE(ParseOptions({"--centre", NumBare(lat) + "," + NumBare(lon), "--sizes", "128,32", "--name", "W",
                            "--resolution", "h", "--out", dir},
                           &o, &error))
      << error;
  std::ostringstream out, err;
  ASSERT_EQ(RunMkmap(o, out, err), 0) << err.str();
  MapApp m(test + "_app");
  CopySetTo(dir, m.dir);
  LoadMapList(m.app);
  m.SetView(lat, lon, 32);
  ChooseMap(m.app);
  ASSERT_EQ(m.st.LastError, 0);
  ASSERT_EQ(m.st.ChosenMap, 1);
  const MapSlot& slot = m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)];
  std::set<std::string> texts;
  const double cos_lat = std::cos(lat / kRadian);
  for (int t = 1; t <= slot.TagCount; ++t) {
    const MapTag& tag = slot.MapTags[static_cast<size_t>(t)];
    const std::string text = RTrim(tag.TagText);
    EXPECT_TRUE(texts.insert(text).second) << "two tags " << text;
    EXPECT_LE(std::fabs(tag.TagLat - lat) * 60, 64) << text;
    EXPECT_LE(std::fabs(tag.TagLon - lon) * 60 * cos_lat, 64) << text;
  }
  for (const std::string& name : names) EXPECT_TRUE(texts.count(name)) << name << " missing from " << out.str();
  int water = 0;
  for (int k = 1, colour = 0; k <= slot.RecordCount; ++k) {
    const auto& r = slot.MapPoints[static_cast<size_t>(k)];
    if (r.X == 0) colour = r.Y;
    else water += colour == 11;
  }
  EXPECT_GT(water, 10) << "no coast";
}

TEST(MkmapWorld, AmsterdamHasItsPlacesAndCoast) {
  ExpectWorldMap("mkmap_amsterdam", 52.37, -4.9, {"Amsterdam", "Haarlem", "Zaanstad", "Utrecht", "Leiden"});
}

TEST(MkmapWorld, SydneyHasItsPlacesAndCoast) {
  ExpectWorldMap("mkmap_sydney", -33.87, -151.21, {"Sydney", "Parramatta", "Wollongong", "Newcastle"});
}

TEST(MkmapWorld, LondonAcrossGreenwichHasItsPlacesAndCoast) {
  ExpectWorldMap("mkmap_london", 51.5, 0.12, {"London", "Croydon", "Reading", "Luton", "Southend"});
}

TEST(MkmapWorld, AMapAcrossTheDateLineIsRefused) {
  const std::string dir = FreshDir("mkmap_fiji");
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--centre", "-17.7,-178.5", "--sizes", "512,32", "--name", "FIJI", "--out", dir + "/set"},
                           &o, &error));
  std::ostringstream out, err;
  EXPECT_EQ(RunMkmap(o, out, err), 1);
  EXPECT_NE(err.str().find("the 512-mile map around 17.7 S 178.5 E reaches across the 180th meridian"),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir + "/set"));
  // The 32-mile map alone stays on one side.
  std::vector<PlannedMap> plan;
  ASSERT_TRUE(ParseOptions({"--centre", "-17.7,-178.5", "--sizes", "32", "--name", "FIJI"}, &o, &error));
  EXPECT_TRUE(PlanMaps(o, &plan, &error)) << error;
}

TEST(MkmapWorld, RiversAndStateBordersWhereTheyShow) {
  if (!GmtInstalled()) GTEST_SKIP() << "gmt is not installed";
  // The Connecticut River through Hartford, from GSHHG's rivers.
  MapFrame f;
  std::string error;
  ASSERT_TRUE(MakeFrame(41.7, 72.7, 16, &f, &error));
  std::vector<GeoLine> rivers;
  ASSERT_TRUE(ReadLayer("gmt", Layer::Rivers, 'h', f, &rivers, &error)) << error;
  PlannedMap map;
  map.frame = f;
  map.side = 32;
  map.top_range = 8;
  map.min_range_cap = 2;
  map.resolution = 'h';
  const BuiltMap built = BuildMap(map, {{Layer::Rivers, rivers}}, {});
  int river_points = 0;
  for (const FileLine& line : built.content.lines) {
    EXPECT_EQ(line.colour, 11);
    for (const IntPoint& p : line.points) {
      const GeoPoint g = FromUnits(f, {static_cast<double>(p.x), static_cast<double>(p.y)});
      river_points += g.lon > 72.5 && g.lon < 72.7 && g.lat > 41.5 && g.lat < 41.9;
    }
  }
  EXPECT_GT(river_points, 5);
  // India's states come from DCW; none are read for an area away from the
  // countries whose states GSHHG lacks.
  std::vector<GeoLine> states;
  ASSERT_TRUE(ReadDcwStates("gmt", 40, 35, 125, 120, &states, &error)) << error;
  EXPECT_TRUE(states.empty());
  if (!ReadDcwStates("gmt", 21, 19, -72, -74, &states, &error)) {
    EXPECT_NE(error.find("gmt-dcw"), std::string::npos) << error;
    return;
  }
  EXPECT_FALSE(states.empty());
  const bool near_mumbai = std::any_of(states.begin(), states.end(), [](const GeoLine& line) {
    return std::any_of(line.begin(), line.end(), [](const GeoPoint& p) {
      return p.lat > 19 && p.lat < 21 && p.lon > -74 && p.lon < -72;
    });
  });
  EXPECT_TRUE(near_mumbai);
  // A border between two states is held once, not in both outlines.
  std::set<std::pair<std::pair<long, long>, std::pair<long, long>>> segments;
  size_t count = 0;
  for (const GeoLine& line : states)
    for (size_t i = 0; i + 1 < line.size(); ++i, ++count) {
      const std::pair<long, long> a{std::lround(line[i].lat * 1e5), std::lround(line[i].lon * 1e5)};
      const std::pair<long, long> b{std::lround(line[i + 1].lat * 1e5), std::lround(line[i + 1].lon * 1e5)};
      segments.insert(std::minmax(a, b));
    }
  EXPECT_GT(count, 100u);
  EXPECT_EQ(segments.size(), count);
}

}  // namespace
}  // namespace zolt::mkmap
