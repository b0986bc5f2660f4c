// The number forms of the system: how a number is printed or turned into
// text, and how a number is read back from the start of a text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zolt {

// A blank (or "-") and the shortest decimal form with at most 7 significant
// digits: " 64", " .5", "-3", " 1.234568E+07". The form STR$ gives.
// K-1: numbers print as the DOS version printed them, E-form beyond seven digits.
std::string NumText(double value);
// NumText without the sign blank of a non-negative number: "64", ".5", "-3".
std::string NumBare(double value);
// A number printed as an item of a screen line: NumText and one blank (" 64 ").
std::string NumItem(double value);
// The number at the start of a text, spaces ignored anywhere, 0 when there is
// none. Values beyond the 32-bit float range are held at its largest value.
double Val(std::string_view text);
// A course or speed field of a position record: Val of it, but a "%"
// anywhere in it stands for nothing and makes it 0.
double FieldValue(std::string_view field);
// Nearest integer, halves away from zero, held within the int range: how a
// number is rounded when it is used as an index or a pixel coordinate.
// Inline: pixel coordinates are rounded many times a line.
inline int Round(double value) {
  if (!(value < 2147483647.0)) return value != value ? 0 : 2147483647;
  if (!(value > -2147483648.0)) return -2147483647 - 1;
  // The whole part and the rest are both exact in this range.
  long long whole = static_cast<long long>(value);
  const double rest = value - static_cast<double>(whole);
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  return static_cast<int>(std::clamp<long long>(whole, -2147483647LL - 1, 2147483647LL));
}
// Whole part towards minus infinity, held within the int range (INT).
int Floor(double value);
// Two digits with a leading zero, for time and degree fields ("05").
std::string TwoDigits(int value);
// Three digits with leading zeros, for degrees of longitude, a course or a
// speed ("005", "359"); a number outside 0 to 999 is printed as printf's
// %03d prints it ("-05", "1000").
std::string ThreeDigits(int value);

}  // namespace zolt
