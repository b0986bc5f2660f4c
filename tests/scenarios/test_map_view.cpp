// The map end to end: the hand-made map set of tests/fixtures/maps and a
// configuration put into the run's folder, the first map drawn at start-up,
// the map keys, the overlays, and stations plotted as their reports arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/scenario.h"

namespace zolt {
namespace {

constexpr uint32_t kRed = 0xAA0000;
constexpr uint32_t kBrown = 0xAA5500;
constexpr uint32_t kLightGrey = 0xAAAAAA;
constexpr uint32_t kLightCyan = 0x55FFFF;
constexpr uint32_t kLightRed = 0xFF5555;
constexpr uint32_t kYellow = 0xFFFF55;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The script lines that put a fixture file into the run's folder.
std::string FixtureFile(const std::string& name) {
  std::ifstream in(std::string(ZOLT_TEST_SCENARIO_DIR) + "/../fixtures/maps/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::string script = "file " + name + "\n", line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    script += line + "\n";
  }
  return script + "end\n";
}

std::string MapSet() {
  return FixtureFile("MAPLIST.map") + FixtureFile("WIDE.map") + FixtureFile("REGION.map") + FixtureFile("DETAIL.map");
}

// The operator at 37 45 N, 122 25 W; the map at the list's view.
std::string Configuration() { return ConfigScript(); }

std::string ColsOf(const std::string& row, int a, int b) {
  return row.size() >= static_cast<size_t>(a) ? row.substr(static_cast<size_t>(a - 1), static_cast<size_t>(b - a + 1))
                                              : "";
}

// Where a place is drawn at the start-up view: range 64 around 37.75 N,
// 122.25 W, 12000 / 64 = 187.5 pixels a degree up and down, and across
// 1.2 x cos(37.75 / 57.296) = 1.2 x 0.790691 = 0.948829 of that.
struct Pixel {
  int x, y;
};
Pixel Project(double lat, double lon, double map_y_scale = 1) {
  const double ppd = 187.5, lon_factor = 0.948829;
  const double x = 320 + (122.25 - lon) * ppd * lon_factor;
  const double y = 200 * map_y_scale + (37.75 - lat) * ppd * map_y_scale;
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

uint32_t At(const Picture& pic, Pixel p) { return pic.At(p.x, p.y); }

double Number(const std::map<std::string, std::string>& state, const std::string& name) {
  return std::stod(state.at(name));
}

TEST(MapView, StartUpDrawsTheFirstMapWithItsLayersTagsAndOverlays) {
  const ScenarioRun run = RunScenarioText(MapSet() + Configuration() +
                                              "start\nwait 2\nsnap map\nstate map\n"
                                              "key \"G\"\nwait 1\nsnap grid\n"
                                              "key Space \"R\"\nwait 1\nsnap rings\n"
                                              "key Alt-R\nwait 1\nsnap noroads\nstate noroads\n",
                                          "map_startup");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("map");
  EXPECT_EQ(state.at("CurrentScreen"), "MAP");
  EXPECT_EQ(state.at("ViewRange"), "64");
  EXPECT_EQ(state.at("MapCenterLat"), "37.75");
  EXPECT_EQ(state.at("CursorLon"), "122.25");

  const auto map = run.Snap("map");
  EXPECT_EQ(ColsOf(Row(map, 14), 25, 35), "Harbor City");          // ends just left of its place
  EXPECT_EQ(ColsOf(Row(map, 14), 39, 44), "N0CALL");               // three columns right of the own symbol
  EXPECT_EQ(Row(map, 14).find("Valley Town"), std::string::npos);  // only up to 32 miles
  EXPECT_EQ(Row(map, 1).substr(0, 15), " Rng  64 Miles ");
  EXPECT_EQ(Row(map, 2).substr(0, 15), " Lat  37 45   N");
  EXPECT_EQ(Row(map, 3).substr(0, 15), " Lon 122 15   W");
  EXPECT_EQ(Row(map, 25).substr(0, 10), "| 64 miles");
  EXPECT_EQ(ColsOf(Row(map, 25), 25, 25), "|");

  const Picture pic = ReadPicture(run.dir + "/map.png");
  ASSERT_EQ(pic.height, 350);
  EXPECT_EQ(At(pic, Project(37.2, 122.4)), kLightCyan);  // bay shore
  EXPECT_EQ(At(pic, Project(37.9, 121.8)), kLightRed);   // highway
  EXPECT_EQ(At(pic, Project(38.0, 121.0)), kRed);        // east road
  EXPECT_EQ(At(pic, Project(37.7, 121.5)), kBrown);      // county line
  EXPECT_EQ(At(pic, Project(37.5, 122.75)), kWhite);     // causeway
  const Pixel home = Project(37.75, 122 + 25 / 60.0);
  EXPECT_EQ(pic.At(home.x - 8, home.y), kYellow);  // the own position, a "+" record
  EXPECT_EQ(pic.At(home.x, home.y), kWhite);       // standing still: a dot
  EXPECT_EQ(pic.At(100, 348), kYellow);            // the scale bar, 200 pixels
  EXPECT_EQ(pic.At(200, 349), kYellow);
  EXPECT_EQ(pic.At(320 + 4, 200), kYellow);  // the cursor on the centre

  EXPECT_EQ(Row(run.Snap("grid"), 22), "Grid every 15 minutes");
  const Picture grid = ReadPicture(run.dir + "/grid.png");
  EXPECT_EQ(grid.At(630, 200 + 49), 0x0000AAu);

  const Picture rings = ReadPicture(run.dir + "/rings.png");
  EXPECT_EQ(rings.At(320 + 274, 200), kLightGrey);
  EXPECT_EQ(rings.At(320 - 137, 200), kLightGrey);
  EXPECT_EQ(rings.At(320, 200 - 100), kLightGrey);
  EXPECT_EQ(rings.At(320, 200 + 100), kLightGrey);
  EXPECT_EQ(Row(run.Snap("rings"), 22), "");  // the space bar's redraw took the grid away

  EXPECT_EQ(run.State("noroads").at("RoadsOn"), "0");
  const Picture noroads = ReadPicture(run.dir + "/noroads.png");
  EXPECT_EQ(At(noroads, Project(37.9, 121.8)), kBlack);
  EXPECT_EQ(At(noroads, Project(38.0, 121.0)), kBlack);
  EXPECT_EQ(At(noroads, Project(37.2, 122.4)), kLightCyan);
  EXPECT_EQ(At(noroads, Project(37.7, 121.5)), kBrown);
}

TEST(MapView, ZoomAndPanKeys) {
  const ScenarioRun run = RunScenarioText(MapSet() + Configuration() +
                                              "start\nwait 2\n"
                                              "key PgDn\nwait 1\nstate pgdn\n"
                                              "key PgDn\nwait 1\nstate detail\n"
                                              "key Ctrl-PgDn\nwait 1\nstate floor\nsnap floor\n"
                                              "key End\nwait 1\nstate home\n"
                                              "key Ctrl-PgUp\nwait 1\nstate wide\n"
                                              "key Ctrl-PgUp\nwait 1\nstate limit\n"
                                              "key End Right Right Home\nwait 1\nstate east\n"
                                              "key \"8\"\nwait 1\nstate north\n",
                                          "map_keys");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.State("pgdn").at("ViewRange"), "32");
  EXPECT_EQ(run.State("detail").at("ViewRange"), "16");
  // 16 / 8 = 2 is below the detail map's floor of 8: the redraw doubles it once.
  EXPECT_EQ(run.State("floor").at("ViewRange"), "4");
  EXPECT_EQ(Row(run.Snap("floor"), 25).substr(0, 9), "| 4 miles");
  EXPECT_EQ(run.State("home").at("ViewRange"), "64");
  EXPECT_EQ(run.State("wide").at("ViewRange"), "512");
  EXPECT_EQ(run.State("limit").at("ViewRange"), "1024");  // 4096 is above 2048
  // Two slow steps east: 5 pixels each at 187.5 pixels a degree.
  const auto east = run.State("east");
  EXPECT_NEAR(Number(east, "MapCenterLon"), 122.25 - 10 / 187.5, 1e-4);
  EXPECT_NEAR(Number(east, "CursorLon"), 122.25 - 10 / 187.5, 1e-4);
  EXPECT_EQ(east.at("ViewRange"), "64");
  EXPECT_NEAR(Number(run.State("north"), "CursorLat"), 37.75 + 20 / 187.5, 1e-4);
  EXPECT_NEAR(Number(run.State("north"), "MapCenterLat"), 37.75, 1e-4);
}

TEST(MapView, ReducedMapsAndLayerKeys) {
  const ScenarioRun run = RunScenarioText(MapSet() + Configuration() +
                                              "start\nwait 2\n"
                                              "key \"#\"\nwait 1\nsnap marked\nstate marked\n"
                                              "key Space\nwait 1\nsnap full\n"
                                              "key Alt-T\nwait 1\nsnap notags\nstate notags\n"
                                              "key Alt-T\nwait 1\nsnap tags\n"
                                              "key \"J\"\nwait 1\nsnap reduced\nstate reduced\n"
                                              "key Space Alt-M\nwait 1\nsnap boxes\n",
                                          "map_reduced");
  ASSERT_EQ(run.status, 0) << run.errors;
  // "#": no overlays, and only marked rows (the own row is not marked).
  EXPECT_EQ(run.State("marked").at("FullDisplay"), "0");
  const auto marked = run.Snap("marked");
  EXPECT_EQ(Row(marked, 1).find("Rng"), std::string::npos);
  EXPECT_EQ(Row(marked, 14).find("N0CALL"), std::string::npos);
  EXPECT_EQ(ColsOf(Row(marked, 14), 25, 35), "Harbor City");  // the map itself is all there
  EXPECT_EQ(Row(marked, 25).substr(0, 10), "| 64 miles");
  const auto full = run.Snap("full");
  EXPECT_EQ(Row(full, 1).substr(0, 4), " Rng");
  EXPECT_EQ(ColsOf(Row(full, 14), 39, 44), "N0CALL");

  EXPECT_EQ(run.State("notags").at("TagsOn"), "0");
  EXPECT_EQ(Row(run.Snap("notags"), 14).find("N0CALL"), std::string::npos);
  EXPECT_EQ(ColsOf(Row(run.Snap("tags"), 14), 39, 44), "N0CALL");  // plotted again over the map

  // "J" draws the reduced map and turns the full display back on afterwards.
  EXPECT_EQ(run.State("reduced").at("FullDisplay"), "-1");
  EXPECT_EQ(Row(run.Snap("reduced"), 1).find("Rng"), std::string::npos);

  const Picture boxes = ReadPicture(run.dir + "/boxes.png");
  const Pixel detail = Project(37.8, 122.4);
  EXPECT_EQ(boxes.At(detail.x, detail.y - static_cast<int>(std::lround(30 * 187.5 / 60))), kWhite);
  EXPECT_EQ(ColsOf(Row(run.Snap("boxes"), 20), 41, 50), "DETAIL.map");
}

TEST(MapView, CgaDrawsAtHalfHeight) {
  const ScenarioRun run = RunScenarioText(
      "display cga\n" + MapSet() + Configuration() + "start\nwait 2\nkey \"R\"\nwait 1\nsnap cga\n", "map_cga");
  ASSERT_EQ(run.status, 0) << run.errors;
  const Picture pic = ReadPicture(run.dir + "/cga.png");
  ASSERT_EQ(pic.height, 200);
  EXPECT_EQ(At(pic, Project(37.9, 121.8, 0.5)), kLightRed);
  EXPECT_EQ(At(pic, Project(37.5, 122.75, 0.5)), kWhite);
  EXPECT_EQ(pic.At(320 + 274, 100), kLightGrey);  // rings: 114 and 57 pixels up and down on CGA
  EXPECT_EQ(pic.At(320, 100 - 57), kLightGrey);
  EXPECT_EQ(pic.At(320, 100 + 57), kLightGrey);
  EXPECT_EQ(pic.At(100, 199), kYellow);  // the scale bar under row 25
  const auto snap = run.Snap("cga");
  EXPECT_EQ(Row(snap, 25).substr(0, 10), "| 64 miles");
  // Tags sit at y / 7 on CGA: Harbor City at y 97.2 is on row 14.
  EXPECT_EQ(ColsOf(Row(snap, 14), 25, 35), "Harbor City");
}

TEST(MapView, StationsArePlottedAsTheirReportsArrive) {
  const ScenarioRun run = RunScenarioText(MapSet() + Configuration() +
                                              "start\nwait 2\n"
                                              "rx N6ABC>ZOLT,RELAY:@151330/3750.00N/12210.00W/090/010/moving east\n"
                                              "rx K6DF>ZOLT,RELAY:@151430/3740.00N/12220.00W/270/000/bearing west\n"
                                              "wait 2\nsnap plotted\nstate plotted\n"
                                              "key \"D\"\nwait 1\nsnap reckoned\n"
                                              "key \"X\"\nwait 1\nsnap bearing\n",
                                          "map_reports");
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto state = run.State("plotted");
  ASSERT_EQ(state.count("PositList[2]"), 1u) << "the reports were not stored";

  const Pixel mover = Project(37 + 50 / 60.0, 122 + 10 / 60.0);
  const Pixel df = Project(37 + 40 / 60.0, 122 + 20 / 60.0);
  const Picture plotted = ReadPicture(run.dir + "/plotted.png");
  EXPECT_EQ(plotted.At(mover.x - 8, mover.y), kWhite);      // an "@" report
  const int leader = static_cast<int>(9 * std::log(10.0));  // speed 10: about 21 pixels to the east
  EXPECT_EQ(plotted.At(mover.x + leader, mover.y), kWhite);
  EXPECT_EQ(plotted.At(df.x - 8, df.y), kWhite);
  const auto snap = run.Snap("plotted");
  EXPECT_EQ(ColsOf(Row(snap, 13), 45, 49), "N6ABC");

  // An hour at 10 knots: 10 miles east, a light cyan symbol there.
  const Picture reckoned = ReadPicture(run.dir + "/reckoned.png");
  const Pixel ahead = Project(37 + 50 / 60.0, 122 + 10 / 60.0 - 10 / 60.0);
  EXPECT_EQ(reckoned.At(ahead.x, ahead.y - 6), kLightCyan);
  EXPECT_EQ(reckoned.At((mover.x + ahead.x) / 2, mover.y), kLightCyan);  // the line there
  const Picture bearing = ReadPicture(run.dir + "/bearing.png");
  EXPECT_EQ(bearing.At(5, df.y), kLightCyan);  // 128 miles west: past the left edge
  EXPECT_EQ(bearing.At(df.x - 40, df.y), kLightCyan);
}

}  // namespace
}  // namespace zolt
