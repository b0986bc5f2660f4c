// zolt-make-icon: the desktop icon, drawn from the title's logo: its four
// letters in two rows (ZO over LT) in light cyan on black inside a yellow
// frame, as the title screen has them. Writes zolt.svg and zolt-SIZE.png for
// each size given, into the folder given. Used by the build only.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "map/title.h"

namespace {

struct Point {
  double x, y;
};
using Polyline = std::vector<Point>;

constexpr double kUnits = 256;  // the icon's own square, before scaling

// The letters placed two by two in the 256-unit square, with a margin for
// the frame, each centred in its quarter.
std::vector<Polyline> IconStrokes() {
  const auto letters = zolt::LogoStrokes();
  std::vector<Polyline> out;
  constexpr double kMargin = 40, kGap = 16;
  const double cell = (kUnits - 2 * kMargin - kGap) / 2;
  struct Box {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  };
  std::vector<Box> boxes(letters.size());
  double largest = 1;
  for (size_t k = 0; k < letters.size(); ++k) {
    for (const auto& [x, y] : letters[k]) {
      boxes[k].x0 = std::min(boxes[k].x0, x);
      boxes[k].x1 = std::max(boxes[k].x1, x);
      boxes[k].y0 = std::min(boxes[k].y0, y);
      boxes[k].y1 = std::max(boxes[k].y1, y);
    }
    largest = std::max({largest, boxes[k].x1 - boxes[k].x0, boxes[k].y1 - boxes[k].y0});
  }
  // One scale for all four, so that the letters keep their sizes.
  const double scale = cell / largest;
  for (size_t k = 0; k < letters.size(); ++k) {
    const auto [x0, x1, y0, y1] = boxes[k];
    const double cx = kMargin + (k % 2) * (cell + kGap) + (cell - (x1 - x0) * scale) / 2;
    const double cy = kMargin + (k / 2) * (cell + kGap) + (cell - (y1 - y0) * scale) / 2;
    Polyline line;
    for (const auto& [x, y] : letters[k]) line.push_back({cx + (x - x0) * scale, cy + (y - y0) * scale});
    out.push_back(line);
  }
  return out;
}

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

struct Rgba {
  double r, g, b, a;
};

void Blend(Rgba* dst, Rgba src, double coverage) {
  const double a = src.a * coverage;
  dst->r = src.r * a + dst->r * (1 - a);
  dst->g = src.g * a + dst->g * (1 - a);
  dst->b = src.b * a + dst->b * (1 - a);
  dst->a = a + dst->a * (1 - a);
}

constexpr Rgba kBlack = {0, 0, 0, 1};
constexpr Rgba kCyan = {0x55 / 255.0, 1, 1, 1};
constexpr Rgba kYellow = {1, 1, 0x55 / 255.0, 1};
constexpr double kStroke = 14, kFrame = 10, kCorner = 28;

// Coverage of a point by a rounded square of side kUnits less `inset`.
double SquareCoverage(Point p, double inset, double px) {
  const double half = kUnits / 2 - inset, r = std::max(kCorner - inset, 1.0);
  const double qx = std::fabs(p.x - kUnits / 2) - (half - r), qy = std::fabs(p.y - kUnits / 2) - (half - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
  return std::clamp(0.5 - outside / px, 0.0, 1.0);
}

bool WriteIconPng(const std::vector<Polyline>& strokes, int size, const std::string& path) {
  const double px = kUnits / size;  // icon units per pixel
  // Strokes stay at least a pixel and a half wide at the smallest sizes.
  const double stroke = std::max(kStroke, 1.5 * px), frame = std::max(kFrame, 1.2 * px);
  std::vector<png_byte> bytes(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Point p{(x + 0.5) * px, (y + 0.5) * px};
      Rgba c{0, 0, 0, 0};
      Blend(&c, kYellow, SquareCoverage(p, 0, px));
      Blend(&c, kBlack, SquareCoverage(p, frame, px));
      double d = 1e9;
      for (const Polyline& line : strokes)
        for (size_t i = 1; i < line.size(); ++i) d = std::min(d, SegmentDistance(p, line[i - 1], line[i]));
      Blend(&c, kCyan, std::clamp(0.5 + (stroke / 2 - d) / px, 0.0, 1.0));
      png_byte* out = &bytes[(static_cast<size_t>(y) * size + x) * 4];
      const double a = c.a > 0 ? c.a : 1;
      out[0] = static_cast<png_byte>(std::lround(255 * c.r / a));
      out[1] = static_cast<png_byte>(std::lround(255 * c.g / a));
      out[2] = static_cast<png_byte>(std::lround(255 * c.b / a));
      out[3] = static_cast<png_byte>(std::lround(255 * c.a));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    std::fprintf(stderr, "zolt-make-icon: %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

bool WriteIconSvg(const std::vector<Polyline>& strokes, const std::string& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      << "  <rect x=\"0\" y=\"0\" width=\"256\" height=\"256\" rx=\"" << kCorner << "\" fill=\"#ffff55\"/>\n"
      << "  <rect x=\"" << kFrame << "\" y=\"" << kFrame << "\" width=\"" << kUnits - 2 * kFrame << "\" height=\""
      << kUnits - 2 * kFrame << "\" rx=\"" << kCorner - kFrame << "\" fill=\"#000000\"/>\n";
  for (const Polyline& line : strokes) {
    out << "  <polyline fill=\"none\" stroke=\"#55ffff\" stroke-width=\"" << kStroke
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
    for (size_t i = 0; i < line.size(); ++i) out << (i ? " " : "") << line[i].x << "," << line[i].y;
    out << "\"/>\n";
  }
  out << "</svg>\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zolt-make-icon FOLDER SIZE...\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Polyline> strokes = IconStrokes();
  if (!WriteIconSvg(strokes, folder + "/zolt.svg")) return 1;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024 || !WriteIconPng(strokes, size, folder + "/zolt-" + argv[i] + ".png")) return 1;
  }
  return 0;
}
