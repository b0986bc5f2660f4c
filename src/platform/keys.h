// Key texts exactly as the original received them: one character (letters,
// punctuation, control characters 1 to 31) or two, a zero character and the
// scan code of an extended key.
#pragma once

#include <string>
#include <string_view>

namespace zolt {

inline std::string ExtendedKey(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

inline constexpr int kScanUp = 72;
inline constexpr int kScanDown = 80;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanPgDn = 81;
inline constexpr int kScanCtrlPgUp = 132;
inline constexpr int kScanCtrlPgDn = 118;
inline constexpr int kScanHome = 71;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanIns = 82;
inline constexpr int kScanDel = 83;
inline constexpr int kScanF1 = 59;  // F1..F10 are 59..68

// The control character of Ctrl and a letter (A..Z): 1 to 26.
constexpr int CtrlCode(char letter) { return letter - 'A' + 1; }

// Ctrl-PgDn's scan code is the code of "v": the command keys are tested
// after the key text is upper-cased, which turns it into the code of "V".
inline constexpr int kScanCtrlPgDnUpperCased = kScanCtrlPgDn - ('a' - 'A');

// Alt-letter scan codes, A to Z, from the PC keyboard layout.
inline constexpr int kAltScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of Alt and a letter (A..Z, either case), 0 for other characters.
constexpr int AltScanCode(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z') return 0;
  return kAltScanCodes[letter - 'A'];
}

// A key named as the scenario scripts name them: Enter Esc Tab Backspace
// Space Ctrl-A..Ctrl-Z Alt-A..Alt-Z F1..F10 Up Down Left Right PgUp PgDn
// Ctrl-PgUp Ctrl-PgDn Home End Ins Del. Empty when the name is not a key.
std::string KeyTextByName(std::string_view name);

// A click of the left mouse button on the page, at page pixel (x, y), as a
// key text of its own, so that clicks keep their order among the keys: a
// zero character, "M" for a click or "D" for a double click, then "x,y".
// No key of the keyboard is longer than two characters, so prompts and the
// key tables pass it by.
struct PagePointer {
  bool double_click = false;
  int x = 0;
  int y = 0;
};
std::string PointerKey(const PagePointer& pointer);
// The click a key text stands for; false for every other key text.
bool ParsePointerKey(std::string_view key, PagePointer* pointer);

// A readable name of a key text, for logs and test messages ("Alt-B", "A").
std::string KeyName(std::string_view key);

}  // namespace zolt
