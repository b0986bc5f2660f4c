// Line simplification: Douglas-Peucker on each polyline in map units, with a
// tolerance that grows until the map file fits its table of records.
//
// Distances are measured as the screen shows them: ZOLT draws X scaled by
// 1.2 x cos(centre latitude) relative to Y (its LonFactor), so X is scaled by
// that factor before measuring and a tolerance is in units of Y, which the
// screen draws at PixelsPerDegree / UnitsPerDegree pixels each.
#pragma once

#include <map>
#include <vector>

#include "mkmap/frame.h"

namespace zolt::mkmap {

struct IntPoint {
  int x = 0;
  int y = 0;
  bool operator==(const IntPoint&) const = default;
};

// One polyline of the source in its pen colour.
struct SourceLine {
  int colour = 0;
  UnitLine points;
  // Which lines the records go to first when not all fit: 0 first.
  int priority = 0;
};

// One polyline as the file holds it: a pen record and its point records.
struct FileLine {
  int colour = 0;
  std::vector<IntPoint> points;
  int priority = 0;
};

// Douglas-Peucker: keeps the end points and every point farther than
// `tolerance` from the simplified line; a closed ring is split at its
// farthest point from the start, so that it stays a ring.
UnitLine SimplifyLine(const UnitLine& line, double tolerance, double x_scale);

// Simplifies, rounds to whole units (X held within 1..32767, Y within
// 0..32767) and drops what is too small to show at this tolerance: lines that
// reach less than three tolerances from their start, and lines left with one
// point.
std::vector<FileLine> SimplifyAll(const std::vector<SourceLine>& lines, double tolerance, double x_scale);

// Records the lines take in a map file: one pen record per line and one per
// point.
int RecordsFor(const std::vector<FileLine>& lines);

// What one priority's lines came to.
struct PriorityCount {
  int source_lines = 0;
  int lines = 0;  // kept
  int records = 0;
  bool operator==(const PriorityCount&) const = default;
};

struct FitResult {
  std::vector<FileLine> lines;
  double tolerance = 0;  // in units of Y
  int records = 0;
  int source_points = 0;
  // By priority: the lines of the source and what was kept of them.
  std::map<int, PriorityCount> kept;
  // Whether the records ran out at the largest tolerance.
  bool by_priority = false;
};

// The smallest tolerance in the series start, start x 1.1, start x 1.1^2 ...
// whose simplified lines take at most `max_records` records. The tolerance
// grows no further than `max_tolerance`: when the lines do not fit there,
// they are taken by priority (0 first), within a priority the lines of most
// records first, each one that still fits, and the rest are left out.
FitResult SimplifyToFit(const std::vector<SourceLine>& lines, double x_scale, int max_records,
                        double start_tolerance = 0.5, double max_tolerance = 1e300);

// Joins lines of the same colour that meet end to start (or end to end,
// turning one round), so that a line cut into pieces by the source's
// tiling needs one pen record instead of several.
std::vector<SourceLine> JoinLines(std::vector<SourceLine> lines);

}  // namespace zolt::mkmap
