// Reading coastlines, rivers and boundaries from GMT's GSHHG data: `gmt
// coast ... -M` is run as a program with an argument list (no shell) in a
// private scratch folder, and its multi-segment text is parsed.
#pragma once

#include <string>
#include <vector>

#include "mkmap/frame.h"

namespace zolt::mkmap {

// The layers of a map: GSHHG's (through GMT), DCW's state and province
// borders, and the operator's own files.
enum class Layer { Coast, Rivers, Boundaries, MajorRoads, OtherRoads, MinorRoads, UserLines, UserWater };

// What came out of a program run.
struct RunResult {
  bool started = false;  // false: the program could not be run at all
  int start_errno = 0;
  int status = -1;  // exit status, or -1 when it ended by a signal
  std::string out;
  std::string err;
};

// Runs argv[0] found on the PATH with the arguments, in `work_dir` (when not
// empty), and collects what it writes on its standard output and error.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& work_dir = "");

// GMT's multi-segment text: lines beginning with ">" separate segments, other
// lines hold a longitude (east positive, as GMT writes it) and a latitude.
// The result is in ZOLT's convention, west positive; segments with fewer
// than two points are left out.
std::vector<GeoLine> ParseMultiSegment(const std::string& text);

// The argument list of one `gmt coast` run for a layer over an area (degrees,
// west positive as the frame holds them) at a resolution (c l i h f).
std::vector<std::string> CoastArguments(const std::string& program, Layer layer, char resolution, double half_size,
                                        double north, double south, double west, double east);

// The Debian package that holds a GSHHG resolution.
std::string PackageFor(char resolution);
std::string ResolutionName(char resolution);

// Reads one layer over the data area of a frame (a little wider, so that the
// lines GMT adds where it cuts polygons at its region's edges fall outside).
// False and a message naming what to install when GMT or its data is
// missing.
bool ReadLayer(const std::string& program, Layer layer, char resolution, const MapFrame& frame,
               std::vector<GeoLine>* lines, std::string* error);

// The state and province borders of the countries whose states GSHHG lacks
// (China, India, Russia), from DCW (`gmt coast -E`, Debian package
// gmt-dcw), for an area (degrees, west positive): the outlines of the states
// that reach into it. Nothing, and no GMT run, for an area away from them.
bool ReadDcwStates(const std::string& program, double north, double south, double west, double east,
                   std::vector<GeoLine>* lines, std::string* error);

// Whether GMT finds its shorelines at a resolution.
bool ResolutionAvailable(const std::string& program, char resolution);

// Which of the points lie at sea (or in a lake) by the shorelines of a
// resolution: the census gives some coastal cities a point in their water
// area.
bool PointsAtSea(const std::string& program, char resolution, const std::vector<GeoPoint>& points,
                 std::vector<bool>* at_sea, std::string* error);

}  // namespace zolt::mkmap
