#include "platform/keys.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zolt {
namespace {

struct NamedKey {
  std::string_view name;
  int code;  // the character, or the scan code when extended
  bool extended;
};

constexpr std::array<NamedKey, 17> kNamedKeys = {{
    {"Enter", 13, false},
    {"Esc", 27, false},
    {"Tab", 9, false},
    {"Backspace", 8, false},
    {"Space", 32, false},
    {"Up", kScanUp, true},
    {"Down", kScanDown, true},
    {"Left", kScanLeft, true},
    {"Right", kScanRight, true},
    {"PgUp", kScanPgUp, true},
    {"PgDn", kScanPgDn, true},
    {"Ctrl-PgUp", kScanCtrlPgUp, true},
    {"Ctrl-PgDn", kScanCtrlPgDn, true},
    {"Home", kScanHome, true},
    {"End", kScanEnd, true},
    {"Ins", kScanIns, true},
    {"Del", kScanDel, true},
}};

}  // namespace

std::string KeyTextByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.extended ? ExtendedKey(k.code) : std::string(1, static_cast<char>(k.code));
  }
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z')
    return std::string(1, static_cast<char>(name[5] - 'A' + 1));
  if (name.size() == 5 && name.substr(0, 4) == "Alt-" && name[4] >= 'A' && name[4] <= 'Z')
    return ExtendedKey(AltScanCode(name[4]));
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
      if (n > 10) return {};  // before the number can overflow
    }
    if (n >= 1 && n <= 10) return ExtendedKey(kScanF1 + n - 1);
  }
  // A mouse click on the page, "Click-X,Y" or "DoubleClick-X,Y" in pixels.
  for (const auto& [prefix, tag] : {std::pair<std::string_view, char>{"Click-", 'M'}, {"DoubleClick-", 'D'}}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string key = std::string(1, '\0') + tag + std::string(name.substr(prefix.size()));
    PagePointer pointer;
    return ParsePointerKey(key, &pointer) ? key : std::string();
  }
  return {};
}

std::string KeyName(std::string_view key) {
  PagePointer pointer;
  if (ParsePointerKey(key, &pointer))
    return (pointer.double_click ? "DoubleClick-" : "Click-") + std::to_string(pointer.x) + "," +
           std::to_string(pointer.y);
  if (key.size() == 2 && key[0] == '\0') {
    const int scan = static_cast<unsigned char>(key[1]);
    for (const NamedKey& k : kNamedKeys)
      if (k.extended && k.code == scan) return std::string(k.name);
    for (int i = 0; i < 26; ++i)
      if (kAltScanCodes[i] == scan) return std::string("Alt-") + static_cast<char>('A' + i);
    if (scan >= kScanF1 && scan < kScanF1 + 10) return "F" + std::to_string(scan - kScanF1 + 1);
    return "Scan-" + std::to_string(scan);
  }
  if (key.size() == 1) {
    const int c = static_cast<unsigned char>(key[0]);
    for (const NamedKey& k : kNamedKeys)
      if (!k.extended && k.code == c) return std::string(k.name);
    if (c >= 1 && c <= 26) return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      return buf;
    }
  }
  return std::string(key);
}

std::string PointerKey(const PagePointer& pointer) {
  return std::string(1, '\0') + (pointer.double_click ? "D" : "M") + std::to_string(pointer.x) + "," +
         std::to_string(pointer.y);
}

bool ParsePointerKey(std::string_view key, PagePointer* pointer) {
  if (key.size() < 5 || key[0] != '\0' || (key[1] != 'M' && key[1] != 'D')) return false;
  const std::string_view rest = key.substr(2);
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int* value) {
    if (digits.empty() || digits.size() > 5) return false;
    int v = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
  };
  PagePointer p;
  p.double_click = key[1] == 'D';
  if (!number(rest.substr(0, comma), &p.x) || !number(rest.substr(comma + 1), &p.y)) return false;
  *pointer = p;
  return true;
}

}  // namespace zolt
