// An App on the headless platform for the map tests: the screen in the
// chosen mode, the state initialised for it, the hand-made map set of
// tests/fixtures/maps as the installed data folder (so that the current
// folder, a fresh one, can hold a test's own files and is searched first).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/state.h"
#include "core/time_stamps.h"
#include "map/view.h"
#include "platform/headless/headless.h"
#include "plot/plot.h"
#include "text/number.h"
#include "transmit/scheduler.h"

namespace zolt::maptest {

inline const std::string kFixtureMaps = ZOLT_TEST_SCENARIO_DIR "/../fixtures/maps";

// A folder of its own for each test and name: the tests run in parallel.
inline std::string FreshDir(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string owner = test ? std::string(test->test_suite_name()) + "." + test->name() + "." : "";
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "unit-out" / ("map." + owner + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A map file: the eight header lines, then the body lines as given.
inline std::vector<std::string> MapFileLines(double ref_lat, double ref_lon, double units_per_degree, double min_range,
                                             const std::vector<std::string>& body) {
  std::vector<std::string> lines = {NumBare(ref_lat) + ",ref lat",
                                    NumBare(ref_lon) + ",ref lon",
                                    NumBare(units_per_degree) + ",units",
                                    "0,",
                                    "0,",
                                    "0,",
                                    NumBare(min_range) + ",min range",
                                    "A test map"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// A map list with the given view lines and entries ("NAME,lat,lon,half").
inline std::vector<std::string> MapListLines(double lat, double lon, double range,
                                             const std::vector<std::string>& entries) {
  std::vector<std::string> lines = {NumBare(lat) + ",lat", NumBare(lon) + ",lon", NumBare(range) + ",range",
                                    "-7,utc offset"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  return lines;
}

class MapApp {
 public:
  explicit MapApp(const std::string& name, VideoMode mode = VideoMode::Ega)
      : dir(FreshDir(name)),
        pf(dir, kFixtureMaps, name + ".zs", ScriptReader("start\nwait 10000000\n")),
        app(pf),
        st(app.st),
        scr(app.scr) {
    EXPECT_TRUE(pf.OpenLogs() && pf.RunUntilStart() && pf.EnterMode(mode)) << pf.Failure();
    InitState(st, mode == VideoMode::Ega ? "EGA" : "CGA", mode == VideoMode::Cga2);
    UpdateTimeStamps(app);
  }

  // A file of the current folder, lines ended by CR LF.
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) const {
    std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // The view the redraw would set up, without drawing: for the projection
  // of a test's own expectations.
  void SetView(double lat, double lon, float range) {
    st.MapCenterLat = static_cast<float>(lat);
    st.MapCenterLon = static_cast<float>(lon);
    st.ViewRange = range;
  }

  int PixelAt(double x, double y) const { return scr.PixelAt(Round(x), Round(y)); }
  int PixelAt(ScreenPoint p) const { return PixelAt(p.x, p.y); }
  std::string Row(int row) const { return scr.RowText(row); }

  // How many pixels of a colour lie in a rectangle (inclusive, clipped).
  int CountColour(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = std::max(y1, 0); y <= std::min(y2, scr.Height() - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, scr.Width() - 1); ++x) n += scr.PixelAt(x, y) == colour;
    return n;
  }

  std::string dir;
  HeadlessPlatform pf;
  App app;
  State& st;
  Screen& scr;
};

}  // namespace zolt::maptest
