#include "screens/status.h"

#include <array>
#include <string>

namespace zolt {
namespace {

constexpr unsigned char kHorizontal = 205, kVertical = 186;

void PutChar(Screen& scr, int row, int col, unsigned char c) {
  scr.PrintAt(row, col, std::string(1, static_cast<char>(c)));
}

// The attributes by their letters, A to Z then a to z; letters with no
// attribute behind them yet are printed as two blanks.
constexpr const char* kTexts[52] = {
    "  - ARES member",
    "B - Beam antennas",
    "  - CAP member",
    "  - DX chaser",
    "E - Emergncy Power",
    "F - Field Portable",
    "G - Generator",
    "  - HF with linear",
    "  - Intl Marine VHF",
    "  - TBD",
    "  - APLINK capable",
    "L - Landline modem",
    "M - MARS station",
    "  - Network Node",
    "  - AMTOR ",
    "  - PBBS system",
    "Q - ARRL mbr (QST)",
    "  - RACES member",
    "S - Satellite sta",
    "  - TCP-IP",
    "U - USB,LSB & CW",
    "V - VHF capable",
    "W - Wx/Marine VHF",
    "  - 10 GHz and up",
    "Y - TBD",
    "Z - TBD",
    "  - Aeronautical",
    "b - Battery power",
    "  - CW station",
    "d - Digipeater",
    "  - EMT qualified",
    "f - FOX hunter",
    "g - GPS equipped",
    "h - HF ",
    "  - In motion",
    "j - TBD",
    "k - TBD",
    "  - LORAN equipped",
    "m - mobile",
    "  - nautical/marine",
    "  - Optical",
    "p - Phonepatch",
    "q - CQ",
    "  - repeater",
    "  - SSTV",
    "  - RTTY",
    "u - MicroComputer",
    "v - ATV (FSTV)",
    "w - Weather sensor",
    "x - FAX",
    "y - TBD",
    "z - TBD",
};

}  // namespace

std::string StatusAttribute(int k) { return k >= 1 && k <= 52 ? kTexts[k - 1] : ""; }

void ShowStationStatus(App& app) {
  std::array<std::string, 53> StatusAttributes;
  for (int k = 1; k <= 52; ++k) StatusAttributes[static_cast<size_t>(k)] = StatusAttribute(k);

  Screen& scr = app.scr;
  scr.Clear();
  app.st.CurrentScreen = "STATUS";
  for (int row : {1, 11, 25})
    for (int col = 2; col <= 79; ++col) PutChar(scr, row, col, kHorizontal);
  for (int col : {1, 40, 80})
    for (int row = 2; row <= 24; ++row) PutChar(scr, row, col, kVertical);
  PutChar(scr, 1, 1, 201);
  PutChar(scr, 1, 80, 187);
  PutChar(scr, 25, 1, 200);
  PutChar(scr, 25, 80, 188);
  PutChar(scr, 11, 40, 206);
  PutChar(scr, 1, 40, 203);
  PutChar(scr, 25, 40, 202);

  // K-94: the texts come after the frame, so the longest stand over its lines.
  scr.PrintAt(3, 3, "CALL: N0ZLT-7");
  scr.PrintAt(5, 3, "NAME: Sample Station");
  scr.PrintAt(8, 3, "The following attributes describe");
  scr.PrintAt(9, 3, "the stations capabilities");
  scr.PrintAt(5, 43, "[ THIS FUNCTION NOT YET IMPLEMENTED ]");
  for (int k = 1; k <= 13; ++k) {
    scr.PrintAt(11 + k, 3, StatusAttributes[static_cast<size_t>(k)]);
    scr.PrintAt(11 + k, 23, StatusAttributes[static_cast<size_t>(13 + k)]);
    scr.PrintAt(11 + k, 42, StatusAttributes[static_cast<size_t>(26 + k)]);
    scr.PrintAt(11 + k, 62, StatusAttributes[static_cast<size_t>(39 + k)]);
  }
}

}  // namespace zolt
