#include "text/number.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zolt {
namespace {

// Significant digits and decimal exponent of |value| as a 32-bit float:
// value = 0.DIGITS x 10^exp, with the fewest digits (at most 7) that read back
// to the same float.
void ShortestDigits(float value, std::string* digits, int* exp) {
  char buf[64];
  for (int precision = 1; precision <= 7; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    if (precision == 7 || std::strtof(buf, nullptr) == value) break;
  }
  // buf is d.ddddde[+-]XX
  std::string mantissa;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa += *p;
  const int e10 = std::atoi(p + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  *digits = mantissa;
  *exp = e10 + 1;
}

}  // namespace

std::string NumBare(double value) {
  float f = static_cast<float>(value);
  if (std::isnan(f)) f = 0;
  if (std::isinf(f)) f = f > 0 ? FLT_MAX : -FLT_MAX;
  if (f == 0) return "0";
  // A whole number of up to seven digits is its digits: every such float is
  // exact, and no shorter form reads back to it. (Tones, counts and times
  // are printed this way many times a second.)
  if (std::fabs(f) < 1e7f && f == std::floor(f)) {
    char buf[16];
    const auto done = std::to_chars(buf, buf + sizeof buf, static_cast<long>(f));
    return std::string(buf, done.ptr);
  }
  std::string out = f < 0 ? "-" : "";
  std::string digits;
  int exp = 0;
  ShortestDigits(std::fabs(f), &digits, &exp);
  const int k = static_cast<int>(digits.size());
  const bool fixed = exp > 0 ? exp <= 7 : (k - exp) <= 7;
  if (fixed) {
    if (exp <= 0) {
      out += "." + std::string(static_cast<size_t>(-exp), '0') + digits;
    } else if (exp >= k) {
      out += digits + std::string(static_cast<size_t>(exp - k), '0');
    } else {
      out += digits.substr(0, static_cast<size_t>(exp)) + "." + digits.substr(static_cast<size_t>(exp));
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (k > 1) out += "." + digits.substr(1);
  const int e = exp - 1;
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return out + buf;
}

std::string NumText(double value) {
  std::string bare = NumBare(value);
  return bare[0] == '-' ? bare : " " + bare;
}

std::string NumItem(double value) { return NumText(value) + " "; }

namespace {

// The common case of a short plain number, exactly as strtod reads it: a
// mantissa of at most 15 digits and a power of ten of at most 22 are both
// exact doubles, and one multiplication or division of two exact doubles
// rounds correctly.
bool FastDecimal(std::string_view clean, double* out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t i = 0;
  bool negative = false;
  if (i < clean.size() && (clean[i] == '-' || clean[i] == '+')) negative = clean[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0, scale = 0;
  bool point = false;
  for (; i < clean.size(); ++i) {
    const char c = clean[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;  // an exponent: the general reader
    if (mantissa == 0 && c == '0') {
      if (point) ++scale;
      continue;
    }
    if (++digits > 15) return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    if (point) ++scale;
  }
  if (scale > 22) return false;
  const double value = static_cast<double>(mantissa) / kPowers[scale];
  *out = negative ? -value : value;
  return true;
}

// The usual field read at once: blanks, a sign, digits with at most one
// point, then the end or a character that neither continues the number (a
// blank, which is passed over) nor begins an exponent. False for anything
// else, which the general reader takes. The digits are taken as they are
// passed, as FastDecimal takes them.
bool PlainDecimal(std::string_view text, double* out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int significant = 0, scale = 0;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (mantissa == 0 && c == '0') {
        if (point) ++scale;
        continue;
      }
      if (++significant > 15) return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == 'E' || c == 'e' || c == 'D' || c == 'd') return false;
  }
  if (scale > 22) return false;
  const double value = static_cast<double>(mantissa) / kPowers[scale];
  *out = negative ? -value : value;
  return true;
}

}  // namespace

double Val(std::string_view text) {
  if (double v = 0; PlainDecimal(text, &v)) return v;
  std::string clean;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
  bool digits = false, point = false;
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      clean += c;
      digits = true;
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  skip();
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exp = "e";
    size_t j = i + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool exp_digits = false;
    for (; j < text.size(); ++j) {
      if (text[j] == ' ') continue;
      if (text[j] < '0' || text[j] > '9') break;
      if (exp.size() < 8) exp += text[j];
      exp_digits = true;
    }
    if (exp_digits) clean += exp;
  }
  double v = 0;
  if (!FastDecimal(clean, &v)) v = std::strtod(clean.c_str(), nullptr);
  // D-38: held at the float range's largest value, where the DOS version stopped with an overflow.
  if (!std::isfinite(v) || v > FLT_MAX) v = v < 0 ? -FLT_MAX : FLT_MAX;
  if (v < -FLT_MAX) v = -FLT_MAX;
  return v;
}

double FieldValue(std::string_view field) { return field.find('%') != std::string_view::npos ? 0 : Val(field); }

int Floor(double value) {
  if (std::isnan(value)) return 0;
  if (value >= INT_MAX) return INT_MAX;
  if (value <= INT_MIN) return INT_MIN;
  return static_cast<int>(std::floor(value));
}

std::string TwoDigits(int value) {
  if (value >= 0 && value <= 99) return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

std::string ThreeDigits(int value) {
  if (value >= 0 && value <= 999)
    return {static_cast<char>('0' + value / 100), static_cast<char>('0' + value / 10 % 10),
            static_cast<char>('0' + value % 10)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", value);
  return buf;
}

}  // namespace zolt
