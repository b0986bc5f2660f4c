#include "map/title.h"

#include <array>

#include "text/number.h"
#include "text/text.h"

namespace zolt {
namespace {

// The logo, one open polyline a letter, in EGA pixels. A header holds the
// vertex count and the first vertex (" nnn xxx yyy"); the stroke list the
// others (" xxx yyy," each). Closed outlines repeat their first vertex; the
// O is a stencilled ring: its outer outline, a cut, then its inner outline.
constexpr std::array<const char*, 4> kLetterHeaders = {
    " 011 110 000",  // Z
    " 018 285 000",  // O
    " 007 390 000",  // L
    " 009 495 000",  // T
};

constexpr std::array<const char*, 4> kStrokeLists = {
    " 230 000, 230 022, 145 108, 230 108, 230 130, 110 130, 110 108, 195 022, 110 022, 110 000,",
    " 335 000, 370 035, 370 095, 335 130, 285 130, 250 095, 250 035, 285 000, 295 025, 325 025,"
    " 345 045, 345 085, 325 105, 295 105, 275 085, 275 045, 295 025",
    " 415 000, 415 108, 480 108, 480 130, 390 130, 390 000,",
    " 615 000, 615 022, 567 022, 567 130, 543 130, 543 022, 495 022, 495 000,",
};

void DrawLetter(App& app, const std::string& header, const std::string& strokes) {
  const double tys = app.st.TextYScale;
  const int n = static_cast<int>(Val(Mid(header, 2, 3)));
  double px = Val(Mid(header, 6, 3));
  double py = Val(Mid(header, 10, 3)) * tys;
  for (int m = 2; m <= n; ++m) {
    const double qx = Val(Mid(strokes, (m - 2) * 9 + 2, 3));
    const double qy = Val(Mid(strokes, (m - 2) * 9 + 6, 3)) * tys;
    app.scr.Line(px, py + 20, qx, qy + 20, 11);
    px = qx;
    py = qy;
  }
}

}  // namespace

std::vector<std::vector<std::pair<double, double>>> LogoStrokes() {
  std::vector<std::vector<std::pair<double, double>>> letters;
  for (size_t k = 0; k < kLetterHeaders.size(); ++k) {
    const std::string header = kLetterHeaders[k];
    const std::string strokes = kStrokeLists[k];
    const int n = static_cast<int>(Val(Mid(header, 2, 3)));
    std::vector<std::pair<double, double>> letter = {{Val(Mid(header, 6, 3)), Val(Mid(header, 10, 3))}};
    for (int m = 2; m <= n; ++m)
      letter.emplace_back(Val(Mid(strokes, (m - 2) * 9 + 2, 3)), Val(Mid(strokes, (m - 2) * 9 + 6, 3)));
    letters.push_back(std::move(letter));
  }
  return letters;
}

void ShowTitle(App& app) {
  Screen& scr = app.scr;
  const State& st = app.st;
  const double tys = st.TextYScale;
  scr.Clear();
  for (size_t k = 0; k < kLetterHeaders.size(); ++k) DrawLetter(app, kLetterHeaders[k], kStrokeLists[k]);
  scr.Box(17, 176 * tys, 624, 230 * tys, 12);
  scr.PrintAt(15, 8, "Z O N E   O B S E R V E R   ");
  scr.Print("O F   L O C A L   T R A F F I C");
  scr.NewLine();
  scr.PrintAt(16, 31, "     Version " + st.VersionText);
  scr.PrintAt(20, 3, "Packet radio stations on your own map.  Free to use, copy and share.");
  scr.NewLine();
  scr.Box(0, 0, 638, 21 * st.CharHeight, 14);
}

}  // namespace zolt
