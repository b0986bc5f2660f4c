#include "mkmap/simplify.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "text/number.h"

namespace zolt::mkmap {
namespace {

constexpr int kMaxX = 32767;
constexpr int kMaxY = 32767;

double Distance(UnitPoint a, UnitPoint b, double x_scale) { return std::hypot((a.x - b.x) * x_scale, a.y - b.y); }

// Distance from p to the segment a..b, in the scaled frame.
double SegmentDistance(UnitPoint p, UnitPoint a, UnitPoint b, double x_scale) {
  const double ax = a.x * x_scale, bx = b.x * x_scale, px = p.x * x_scale;
  const double dx = bx - ax, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return std::hypot(px - ax, p.y - a.y);
  const double t = std::clamp(((px - ax) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), p.y - (a.y + t * dy));
}

// Douglas-Peucker on line[first..last], marking the points kept.
void MarkKept(const UnitLine& line, size_t first, size_t last, double tolerance, double x_scale,
              std::vector<bool>* keep) {
  std::vector<std::pair<size_t, size_t>> pending{{first, last}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (b <= a + 1) continue;
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      const double d = SegmentDistance(line[i], line[a], line[b], x_scale);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst > tolerance) {
      (*keep)[at] = true;
      pending.push_back({a, at});
      pending.push_back({at, b});
    }
  }
}

double Reach(const UnitLine& line, double x_scale) {
  double reach = 0;
  for (const UnitPoint& p : line) reach = std::max(reach, Distance(p, line.front(), x_scale));
  return reach;
}

using Key = std::pair<double, double>;
Key KeyOf(UnitPoint p) { return {p.x, p.y}; }

}  // namespace

UnitLine SimplifyLine(const UnitLine& line, double tolerance, double x_scale) {
  if (line.size() <= 2) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  const bool closed = line.size() >= 4 && line.front() == line.back();
  if (closed) {
    size_t far = 0;
    double farthest = -1;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
      const double d = Distance(line[i], line.front(), x_scale);
      if (d > farthest) {
        farthest = d;
        far = i;
      }
    }
    keep[far] = true;
    MarkKept(line, 0, far, tolerance, x_scale, &keep);
    MarkKept(line, far, line.size() - 1, tolerance, x_scale, &keep);
  } else {
    MarkKept(line, 0, line.size() - 1, tolerance, x_scale, &keep);
  }
  UnitLine out;
  for (size_t i = 0; i < line.size(); ++i)
    if (keep[i]) out.push_back(line[i]);
  return out;
}

std::vector<FileLine> SimplifyAll(const std::vector<SourceLine>& lines, double tolerance, double x_scale) {
  std::vector<FileLine> out;
  for (const SourceLine& source : lines) {
    if (source.points.size() < 2 || Reach(source.points, x_scale) < 3 * tolerance) continue;
    FileLine file{source.colour, {}, source.priority};
    for (const UnitPoint& p : SimplifyLine(source.points, tolerance, x_scale)) {
      const IntPoint q{std::clamp(Round(p.x), 1, kMaxX), std::clamp(Round(p.y), 0, kMaxY)};
      if (file.points.empty() || !(file.points.back() == q)) file.points.push_back(q);
    }
    if (file.points.size() >= 2) out.push_back(std::move(file));
  }
  return out;
}

int RecordsFor(const std::vector<FileLine>& lines) {
  int records = 0;
  for (const FileLine& line : lines) records += 1 + static_cast<int>(line.points.size());
  return records;
}

FitResult SimplifyToFit(const std::vector<SourceLine>& lines, double x_scale, int max_records, double start_tolerance,
                        double max_tolerance) {
  FitResult result;
  for (const SourceLine& line : lines) {
    result.source_points += static_cast<int>(line.points.size());
    ++result.kept[line.priority].source_lines;
  }
  double tolerance = std::max(start_tolerance, 1e-3);
  for (;;) {
    std::vector<FileLine> simplified = SimplifyAll(lines, tolerance, x_scale);
    const int records = RecordsFor(simplified);
    // Once the tolerance exceeds the units across a file nothing is left,
    // so the series always ends.
    const bool fits = records <= max_records || simplified.empty();
    if (fits || tolerance * 1.1 > max_tolerance) {
      result.by_priority = !fits;
      if (!fits) {
        // Records by priority, the lines of most records first.
        std::vector<size_t> order(simplified.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
          if (simplified[a].priority != simplified[b].priority) return simplified[a].priority < simplified[b].priority;
          return simplified[a].points.size() > simplified[b].points.size();
        });
        std::vector<bool> take(simplified.size(), false);
        int left = max_records;
        for (size_t i : order) {
          const int need = 1 + static_cast<int>(simplified[i].points.size());
          if (need > left) continue;
          take[i] = true;
          left -= need;
        }
        std::vector<FileLine> taken;
        for (size_t i = 0; i < simplified.size(); ++i)
          if (take[i]) taken.push_back(std::move(simplified[i]));
        simplified = std::move(taken);
      }
      for (const FileLine& line : simplified) {
        PriorityCount& count = result.kept[line.priority];
        ++count.lines;
        count.records += 1 + static_cast<int>(line.points.size());
      }
      result.records = RecordsFor(simplified);
      result.lines = std::move(simplified);
      result.tolerance = tolerance;
      return result;
    }
    tolerance *= 1.1;
  }
}

std::vector<SourceLine> JoinLines(std::vector<SourceLine> lines) {
  std::vector<SourceLine> out;
  std::vector<bool> used(lines.size(), false);
  // Line ends by colour and point.
  std::map<std::pair<std::pair<int, int>, Key>, std::vector<size_t>> ends;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].points.size() < 2) {
      used[i] = true;
      continue;
    }
    ends[{{lines[i].colour, lines[i].priority}, KeyOf(lines[i].points.front())}].push_back(i);
    ends[{{lines[i].colour, lines[i].priority}, KeyOf(lines[i].points.back())}].push_back(i);
  }
  auto take_at = [&](std::pair<int, int> colour, UnitPoint p) -> long {
    auto it = ends.find({colour, KeyOf(p)});
    if (it == ends.end()) return -1;
    for (size_t j : it->second)
      if (!used[j]) return static_cast<long>(j);
    return -1;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    SourceLine chain = std::move(lines[i]);
    const std::pair<int, int> colour{chain.colour, chain.priority};
    auto closed = [&] { return chain.points.size() >= 3 && chain.points.front() == chain.points.back(); };
    for (long j; !closed() && (j = take_at(colour, chain.points.back())) >= 0;) {
      used[j] = true;
      UnitLine next = std::move(lines[j].points);
      if (!(next.front() == chain.points.back())) std::reverse(next.begin(), next.end());
      chain.points.insert(chain.points.end(), next.begin() + 1, next.end());
    }
    for (long j; !closed() && (j = take_at(colour, chain.points.front())) >= 0;) {
      used[j] = true;
      UnitLine before = std::move(lines[j].points);
      if (!(before.back() == chain.points.front())) std::reverse(before.begin(), before.end());
      before.insert(before.end(), chain.points.begin() + 1, chain.points.end());
      chain.points = std::move(before);
    }
    out.push_back(std::move(chain));
  }
  return out;
}

}  // namespace zolt::mkmap
