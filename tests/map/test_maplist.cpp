#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/draw.h"
#include "map/maplist.h"
#include "map/view.h"
#include "map_app.h"
#include "text/text.h"

namespace zolt::maptest {
namespace {

TEST(MapList, ReadsTheViewAndTheEntriesFromTheDataFolder) {
  MapApp m("list_fixture");
  LoadMapList(m.app);
  EXPECT_EQ(m.st.LastError, 0);
  EXPECT_FLOAT_EQ(m.st.MapCenterLat, 37.75f);
  EXPECT_FLOAT_EQ(m.st.MapCenterLon, 122.25f);
  EXPECT_EQ(m.st.ViewRange, 64);
  EXPECT_EQ(m.st.GpsHourOffset, -7);
  EXPECT_FLOAT_EQ(m.st.CursorLat, 37.75f);
  EXPECT_FLOAT_EQ(m.st.CursorLon, 122.25f);
  ASSERT_EQ(m.st.MapCount, 3);
  EXPECT_EQ(m.st.MapList[1].MapName, "WIDE.map");
  EXPECT_EQ(m.st.MapList[3].MapName, "DETAIL.map");
  EXPECT_FLOAT_EQ(m.st.MapList[3].MapLat, 37.8f);
  EXPECT_FLOAT_EQ(m.st.MapList[3].MapLon, 122.4f);
  EXPECT_EQ(m.st.MapList[3].MapHalfSize, 30);
}

TEST(MapList, RangeIsTheLargestPowerOfTwoNotAboveTheListedOne) {
  const struct {
    double listed;
    float range;
  } cases[] = {{100, 64}, {64, 64}, {1, 1}, {2047, 1024}, {0.75, 0.5}};
  for (const auto& c : cases) {
    MapApp m("list_range");
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, c.listed, {"A.map,37,122,100"}));
    LoadMapList(m.app);
    EXPECT_EQ(m.st.ViewRange, c.range) << c.listed;
  }
}

// A listed range of 0 or below has no power of two: the first redraw uses
// 64 miles and says so, and nothing divides by zero.
// D-56
TEST(MapList, UnusableRangeGivesAUsableViewAndANotice) {
  for (const double listed : {0.0, -16.0}) {
    MapApp m("list_bad_range");
    m.WriteFile("MAPLIST.map", MapListLines(37.75, 122.25, listed, {"REGION.map,37.75,122.25,120"}));
    LoadMapList(m.app);
    RedrawMap(m.app);
    EXPECT_EQ(m.st.ViewRange, 64) << listed;
    EXPECT_FLOAT_EQ(m.st.PixelsPerDegree, 12000.0f / 64);
    EXPECT_EQ(From(m.Row(2), 60), "Range set to 64");
    EXPECT_EQ(m.Row(25).substr(0, 10), "| 64 miles");
  }
}

// D-56
TEST(MapList, MissingListWithoutConfigurationStillDrawsAView) {
  MapApp m("list_missing");
  m.st.MapListFile = "NOLIST.map";
  LoadMapList(m.app);
  EXPECT_EQ(m.st.LastError, 53);
  EXPECT_EQ(m.st.MapCount, 0);
  m.st.LastError = 0;
  RedrawMap(m.app);
  EXPECT_EQ(m.st.LastError, 0);
  EXPECT_EQ(m.st.ViewRange, 64);
  EXPECT_EQ(m.st.ChosenMap, 1);
  EXPECT_EQ(m.st.DrawSlot, 3);  // the empty name matches the empty slots; the last one is drawn
  EXPECT_EQ(m.st.MapSlots[3].SlotName, "");
  EXPECT_EQ(From(m.Row(2), 60), "Range set to 64");
  EXPECT_EQ(m.st.CursorPosText, "/0000.00N/00000.00W");
}

TEST(MapList, TooManyMapsNoticeFrom38Entries) {
  const struct {
    int entries;
    int count;
    bool notice;
  } cases[] = {{37, 37, false}, {38, 38, true}, {40, 40, true}, {45, 40, true}};
  for (const auto& c : cases) {
    MapApp m("list_many");
    std::vector<std::string> entries;
    for (int i = 1; i <= c.entries; ++i) entries.push_back("M" + NumBare(i) + ".map,37,122," + NumBare(i));
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, entries));
    LoadMapList(m.app);
    EXPECT_EQ(m.st.MapCount, c.count) << c.entries;
    EXPECT_EQ(m.st.MapList[static_cast<size_t>(c.count)].MapName, "M" + NumBare(c.count) + ".map");
    EXPECT_EQ(m.Row(12) == std::string(24, ' ') + "Too many MAPS in MAPLIST.map file", c.notice) << c.entries;
  }
}

TEST(ChooseMap, NestedMapsTheLastListedContainingTheViewWins) {
  const struct {
    double lat, lon;
    float range;
    int chosen;
  } cases[] = {
      {37.75, 122.25, 64, 2},   // inside the wide and the regional map
      {37.8, 122.4, 16, 3},     // inside all three
      {37.8, 122.4, 32, 2},     // 32 miles do not fit in the 30-mile detail map
      {37.75, 122.25, 512, 1},  // only the wide map holds it
      {10, 10, 64, 1},          // inside none: entry 1 all the same
  };
  for (const auto& c : cases) {
    MapApp m("choose_nested");
    LoadMapList(m.app);
    m.SetView(c.lat, c.lon, c.range);
    ChooseMap(m.app);
    EXPECT_EQ(m.st.ChosenMap, c.chosen) << c.lat << " " << c.lon << " " << c.range;
    EXPECT_EQ(m.st.MapSlots[static_cast<size_t>(m.st.DrawSlot)].SlotName,
              m.st.MapList[static_cast<size_t>(c.chosen)].MapName);
  }
}

// The view's square must lie strictly inside: an extent exactly equal to the
// half-size is not enough, north-south or east-west.
TEST(ChooseMap, ContainmentIsStrict) {
  const struct {
    const char* entry;
    int chosen;
  } cases[] = {
      {"B.map,37,122,64", 1},       // range 64 at the map's centre: 64 < 64 fails
      {"B.map,37,122,64.01", 2},    //
      {"B.map,37.5,122,94", 1},     // 30 miles north-south + 64 = 94
      {"B.map,37.5,122,94.01", 2},  //
      {"B.map,37,121,112", 2},      // a degree east-west is 60 x cos(37) miles, about 48
  };
  for (const auto& c : cases) {
    MapApp m("choose_strict");
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"A.map,0,0,10", c.entry}));
    LoadMapList(m.app);
    ChooseMap(m.app);
    EXPECT_EQ(m.st.ChosenMap, c.chosen) << c.entry;
  }
}

class MapCache : public ::testing::Test {
 protected:
  // Eight maps far apart, each chosen by a view on its centre.
  MapCache() : m("cache") {
    std::vector<std::string> entries;
    for (int i = 1; i <= 8; ++i) {
      const std::string name = std::string(1, static_cast<char>('A' + i - 1)) + ".map";
      entries.push_back(name + "," + NumBare(i * 10) + ",100,100");
      m.WriteFile(name, MapFileLines(i * 10 + 1, 101, 100, 0, {"0,0,15,line", "100,100", "150,150"}));
    }
    m.WriteFile("MAPLIST.map", MapListLines(10, 100, 8, entries));
    LoadMapList(m.app);
  }

  // Shows map i (by its letter) `draws` times, as redraws would.
  void Show(char map, int draws = 1) {
    m.SetView((map - 'A' + 1) * 10, 100, 8);
    for (int n = 0; n < draws; ++n) {
      ChooseMap(m.app);
      DrawMap(m.app);
    }
  }

  std::string Slots() const {
    std::string names;
    for (const MapSlot& slot : m.st.MapSlots) names += slot.SlotName.empty() ? "-" : slot.SlotName.substr(0, 1);
    return names;
  }

  MapApp m;
};

TEST_F(MapCache, FillsInOrderThenReplacesTheLeastUsed) {
  Show('A', 3);
  Show('B', 2);
  Show('C', 2);
  Show('D', 1);
  EXPECT_EQ(Slots(), "ABCD");
  EXPECT_EQ(m.st.NextSlot, 4);
  Show('A', 1);  // a cached map is drawn from its slot, nothing loaded
  EXPECT_EQ(m.st.DrawSlot, 0);
  EXPECT_EQ(Slots(), "ABCD");

  Show('D');
  Show('E');  // the fifth map takes the least drawn slot, the lowest of B, C and D
  EXPECT_EQ(Slots(), "AECD");
  for (const MapSlot& slot : m.st.MapSlots) EXPECT_GE(slot.UseCount, 1);
  EXPECT_EQ(m.st.MapSlots[1].UseCount, 2);  // reset to 1, then drawn once
}

TEST_F(MapCache, AfterAReplacementTheNextSlotsFollowWithoutComparing) {
  Show('A', 3);
  Show('B', 1);
  Show('C', 2);
  Show('D', 2);
  Show('E');     // slot 1; counts reset
  Show('D', 5);  // slot 3 is now the most used
  Show('F');     // the sixth map goes to slot 2, though slot 0 is drawn as little
  EXPECT_EQ(Slots(), "AEFD");
  Show('G');  // and the seventh to slot 3, the most used of all
  EXPECT_EQ(Slots(), "AEFG");
  Show('H');  // after slot 3 the least-used rule is back: slot 0
  EXPECT_EQ(Slots(), "HEFG");
  EXPECT_EQ(m.st.NextSlot, 1);
}

TEST(LoadMapFile, ReadsHeaderBodyAndTags) {
  for (const VideoMode mode : {VideoMode::Ega, VideoMode::Cga16}) {
    MapApp m("load_region", mode);
    LoadMapList(m.app);
    LoadMapFile(m.app, 2);
    const MapSlot& slot = m.st.MapSlots[0];
    EXPECT_EQ(slot.SlotName, "REGION.map");
    EXPECT_EQ(m.st.DrawSlot, 0);
    EXPECT_EQ(m.st.NextSlot, 1);
    EXPECT_FLOAT_EQ(slot.RefLat, 39.75f);
    EXPECT_EQ(slot.RefLon, 125);
    EXPECT_EQ(slot.UnitsPerDegree, 600);
    EXPECT_EQ(slot.MinRange, 16);
    EXPECT_EQ(slot.RecordCount, 20);  // five pens, fourteen points and the tag marker
    EXPECT_EQ(slot.MapPoints[1].X, 0);
    EXPECT_EQ(slot.MapPoints[1].Y, 11);  // the pen colour, not scaled
    EXPECT_EQ(slot.MapPoints[2].X, 780);
    EXPECT_EQ(slot.MapPoints[2].Y, mode == VideoMode::Ega ? 570 : 285);
    EXPECT_EQ(slot.MapPoints[20].X, 0);  // the tag marker counts as a record
    ASSERT_EQ(slot.TagCount, 3);
    EXPECT_EQ(slot.MapTags[1].TagText, "Harbor City ");
    EXPECT_FLOAT_EQ(slot.MapTags[1].TagLat, 37.78f);
    EXPECT_FLOAT_EQ(slot.MapTags[1].TagLon, 122.42f);
    EXPECT_EQ(slot.MapTags[3].TagMaxRange, 256);
    EXPECT_EQ(m.Row(25), "    ******  LOADING ANOTHER DETAIL MAP (REGION.map) FOR THIS AREA  *******");
    EXPECT_EQ(m.PixelAt(0, 24 * m.st.CharHeight), 11);
  }
}

TEST(LoadMapFile, TagTextsAreCutOrPaddedToTwelve) {
  MapApp m("load_tags");
  m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"T.map,37,122,100"}));
  m.WriteFile("T.map", MapFileLines(38, 123, 60, 0,
                                    {"0,0,15,x", "10,10", "0,-1,0,tags", "A very long city name,37,122,64",
                                     "\"Quoted, comma\",37.5,122,64", "Short,37,122,64", "", ""}));
  LoadMapList(m.app);
  LoadMapFile(m.app, 1);
  const MapSlot& slot = m.st.MapSlots[0];
  ASSERT_EQ(slot.TagCount, 3);  // the blank lines at the end make no tags
  EXPECT_EQ(slot.MapTags[1].TagText, "A very long ");
  EXPECT_EQ(slot.MapTags[2].TagText, "Quoted, comm");
  EXPECT_EQ(slot.MapTags[3].TagText, "Short       ");
  EXPECT_EQ(slot.RecordCount, 3);
}

// D-58
TEST(LoadMapFile, AMapWithoutTagSectionLeavesNoTagsOfTheSlotsOldMap) {
  MapApp m("load_no_tags");
  m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"REGION.map,37.75,122.25,120", "N.map,37,122,100"}));
  m.WriteFile("N.map", MapFileLines(38, 123, 60, 0, {"0,0,15,x", "10,10", "20,20"}));
  LoadMapList(m.app);
  LoadMapFile(m.app, 1);
  ASSERT_EQ(m.st.MapSlots[0].TagCount, 3);
  m.st.NextSlot = 0;
  LoadMapFile(m.app, 2);
  EXPECT_EQ(m.st.MapSlots[0].SlotName, "N.map");
  EXPECT_EQ(m.st.MapSlots[0].TagCount, 0);
  EXPECT_EQ(m.st.MapSlots[0].RecordCount, 3);
}

TEST(LoadMapFile, APenRecordOrTagMarkerWithoutALabelLeavesTheNextLine) {
  // A pen record's label and the tag marker's are the rest of their line,
  // possibly nothing: the next line is still the next record or tag.
  struct Case {
    const char* name;
    std::vector<std::string> body;
  };
  const std::vector<Case> cases = {
      {"bare", {"0,0,2", "10,20", "30,40", "0,-1,0", "First,37,122,64", "Second,37.5,122,64"}},
      {"blanks", {"0,0,2  ", "10,20", "30,40", "0,-1,0 ", "First,37,122,64", "Second,37.5,122,64"}},
      {"comma", {"0,0,2,", "10,20", "30,40", "0,-1,0,", "First,37,122,64", "Second,37.5,122,64"}},
      {"labels", {"0,0,2,coast", "10,20", "30,40", "0,-1,0,tags", "First,37,122,64", "Second,37.5,122,64"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapApp m(std::string("load_empty_label_") + c.name);
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"E.map,37,122,100"}));
    m.WriteFile("E.map", MapFileLines(38, 123, 60, 0, c.body));
    LoadMapList(m.app);
    LoadMapFile(m.app, 1);
    const MapSlot& slot = m.st.MapSlots[0];
    ASSERT_EQ(slot.RecordCount, 4);  // the pen, two points, the tag marker
    EXPECT_EQ(slot.MapPoints[1].X, 0);
    EXPECT_EQ(slot.MapPoints[1].Y, 2);
    EXPECT_EQ(slot.MapPoints[2].X, 10);
    EXPECT_EQ(slot.MapPoints[2].Y, 20);
    EXPECT_EQ(slot.MapPoints[3].X, 30);
    EXPECT_EQ(slot.MapPoints[4].X, 0);
    ASSERT_EQ(slot.TagCount, 2);
    EXPECT_EQ(slot.MapTags[1].TagText, "First       ");
    EXPECT_EQ(slot.MapTags[2].TagText, "Second      ");
    EXPECT_EQ(m.st.LastError, 0);
  }
}

TEST(LoadMapFile, ATagMarkerOnTheLastLineEndsTheMapWithNoTags) {
  for (const std::string last : {"0,-1,0", "0,-1,0,"}) {
    SCOPED_TRACE(last);
    MapApp m("load_marker_last");
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"L.map,37,122,100"}));
    m.WriteFile("L.map", MapFileLines(38, 123, 60, 0, {"0,0,2", "10,20", last}));
    LoadMapList(m.app);
    LoadMapFile(m.app, 1);
    EXPECT_EQ(m.st.MapSlots[0].RecordCount, 3);
    EXPECT_EQ(m.st.MapSlots[0].TagCount, 0);
    EXPECT_EQ(m.st.LastError, 0);
  }
}

TEST(MapList, ViewLinesWithoutACommentEachKeepTheirOwnValue) {
  MapApp m("list_bare_view");
  m.WriteFile("MAPLIST.map", {"37.5", "122.5", "32", "-7", "A.map,37,122,100"});
  LoadMapList(m.app);
  EXPECT_FLOAT_EQ(m.st.MapCenterLat, 37.5f);
  EXPECT_FLOAT_EQ(m.st.MapCenterLon, 122.5f);
  EXPECT_EQ(m.st.ViewRange, 32);
  EXPECT_EQ(m.st.GpsHourOffset, -7);
  ASSERT_EQ(m.st.MapCount, 1);
  EXPECT_EQ(m.st.MapList[1].MapName, "A.map");
}

TEST(LoadMapFile, MissingFileChangesNoSlot) {
  MapApp m("load_missing");
  m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"REGION.map,37.75,122.25,120", "GONE.map,37,122,100"}));
  LoadMapList(m.app);
  LoadMapFile(m.app, 1);
  m.st.DrawSlot = 1;
  LoadMapFile(m.app, 2);
  EXPECT_EQ(m.st.LastError, 53);
  EXPECT_EQ(m.st.DrawSlot, 0);
  EXPECT_EQ(m.st.NextSlot, 1);
  EXPECT_EQ(m.st.MapSlots[0].SlotName, "REGION.map");
  EXPECT_EQ(m.st.MapSlots[1].SlotName, "");
  EXPECT_EQ(From(m.Row(2), 60), "GONE.map-NotFound");
}

// More records or tags than the slot holds: the read stops at the limit and
// the next drawing says so; what was read is drawn.
// D-57
TEST(LoadMapFile, StopsAtTheTableLimitsWithANotice) {
  const struct {
    int points;
    int tags;
    int records;
    int tag_count;
    const char* notice;
  } cases[] = {
      {1200, 2, 1000, 0, "Map over 1000 records"},
      {998, 2, 1000, 2, ""},  // exactly full: the pen, 998 points and the tag marker
      {10, 100, 12, 80, "Map over 80 tags"},
  };
  for (const auto& c : cases) {
    MapApp m("load_limits");
    std::vector<std::string> body = {"0,0,15,line"};
    for (int i = 1; i <= c.points; ++i) body.push_back(NumBare(i) + "," + NumBare(i % 50));
    body.push_back("0,-1,0,tags");
    for (int t = 1; t <= c.tags; ++t) body.push_back("Tag" + NumBare(t) + ",37,122,64");
    m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"BIG.map,37,122,100"}));
    m.WriteFile("BIG.map", MapFileLines(38, 123, 60, 0, body));
    LoadMapList(m.app);
    ChooseMap(m.app);
    const MapSlot& slot = m.st.MapSlots[0];
    EXPECT_EQ(slot.RecordCount, c.records) << c.points;
    EXPECT_EQ(slot.TagCount, c.tag_count) << c.points;
    DrawMap(m.app);
    EXPECT_EQ(From(m.Row(2), 60), c.notice) << c.points;
  }
}

// D-58
TEST(LoadMapFile, BadInputIsReadByTheItemRules) {
  MapApp m("load_bad");
  m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"BAD.map,37,122,100", "SHORT.map,37,122,100"}));
  // Text where numbers belong reads as 0, which makes a pen record.
  m.WriteFile("BAD.map", MapFileLines(38, 123, 60, 0, {"0,0,12,x", "abc,def,7,label", "99999,-99999", "5,5"}));
  m.WriteFile("SHORT.map", {"38,lat", "123,lon"});
  LoadMapList(m.app);
  LoadMapFile(m.app, 1);
  const MapSlot& bad = m.st.MapSlots[0];
  ASSERT_EQ(bad.RecordCount, 4);
  EXPECT_EQ(bad.MapPoints[2].X, 0);
  EXPECT_EQ(bad.MapPoints[2].Y, 7);
  EXPECT_EQ(bad.MapPoints[3].X, 32767);  // held at the end of the 16-bit range
  EXPECT_EQ(bad.MapPoints[3].Y, -32768);
  LoadMapFile(m.app, 2);
  const MapSlot& short_map = m.st.MapSlots[1];
  EXPECT_EQ(short_map.SlotName, "SHORT.map");
  EXPECT_EQ(short_map.RecordCount, 0);
  EXPECT_EQ(short_map.RefLat, 38);
  RedrawMap(m.app);  // draws what it could read
  EXPECT_EQ(m.st.CurrentScreen, "MAP");
}

// A map whose units per degree are 0 cannot be placed: no lines, a notice,
// the tags (placed by latitude and longitude) still shown.
// D-57
TEST(LoadMapFile, ZeroUnitsPerDegreeDrawsNoLines) {
  MapApp m("load_zero_units");
  m.WriteFile("MAPLIST.map", MapListLines(37, 122, 64, {"Z.map,37,122,100"}));
  m.WriteFile("Z.map", MapFileLines(38, 123, 0, 0, {"0,0,13,x", "10,10", "200,200", "0,-1,0,t", "Zed,37,121.9,64"}));
  LoadMapList(m.app);
  RedrawMap(m.app);
  EXPECT_EQ(m.st.MapSlots[0].RecordCount, 4);
  EXPECT_EQ(m.CountColour(13, 0, 0, 639, 349), 0);
  EXPECT_EQ(From(m.Row(2), 60), "Map units/degree 0");
  EXPECT_NE(m.Row(14).find("Zed"), std::string::npos);
}

}  // namespace
}  // namespace zolt::maptest
