/*
 * Turns SDL keyboard and text events into the program's key strings, which hold either one
 * character or an extended key built from a PC scan code. A key press yields control characters,
 * extended keys and Ctrl or Alt letters; ordinary characters come from the text events, decoded
 * from UTF-8 and mapped to CP437. Each event must pass through the same mapper in order, because a
 * press decides whether the text that follows it is dropped.
 */
#include "platform/desktop/keymap.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "platform/keys.h"
#include "platform/screen.h"

namespace zolt {
namespace {

// Ctrl and an extended key, as the PC BIOS coded them.
constexpr int kScanCtrlLeft = 115;
constexpr int kScanCtrlRight = 116;
constexpr int kScanCtrlEnd = 117;
constexpr int kScanCtrlHome = 119;
// D-18: Shift-Tab, Ctrl with the arrows, Home and End go beyond the DOS version's keys, with their PC codes.
constexpr int kScanShiftTab = 15;

struct Extended {
  SDL_Keycode sym;
  int scan;
  int ctrl_scan;  // with Ctrl held; the plain code when the PC had none
};

constexpr std::array<Extended, 10> kExtended = {{
    {SDLK_UP, kScanUp, kScanUp},
    {SDLK_DOWN, kScanDown, kScanDown},
    {SDLK_LEFT, kScanLeft, kScanCtrlLeft},
    {SDLK_RIGHT, kScanRight, kScanCtrlRight},
    {SDLK_PAGEUP, kScanPgUp, kScanCtrlPgUp},
    {SDLK_PAGEDOWN, kScanPgDn, kScanCtrlPgDn},
    {SDLK_HOME, kScanHome, kScanCtrlHome},
    {SDLK_END, kScanEnd, kScanCtrlEnd},
    {SDLK_INSERT, kScanIns, kScanIns},
    {SDLK_DELETE, kScanDel, kScanDel},
}};

// The keypad with Num Lock off: the keys printed under the digits.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypad = {{
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

std::vector<std::string> KeyDown(const SDL_Keysym& key) {
  const Uint16 mod = key.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // Right Alt is AltGr on many layouts (reported with the Mode key): it
  // types characters and is left to text input.
  const bool alt = (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !(mod & KMOD_MODE));
  SDL_Keycode sym = key.sym;

  // With Num Lock on, the keypad codes stay as they are, match nothing below, and their digits
  // arrive as text input.
  if (!(mod & KMOD_NUM)) {
    for (const auto& [pad, nav] : kKeypad)
      if (sym == pad) sym = nav;
  }
  // Tested before Ctrl and Alt, so these keys keep their codes with either held; only Shift
  // matters, and only for Tab.
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return {Char(13)};
    case SDLK_ESCAPE:
      return {Char(27)};
    case SDLK_BACKSPACE:
      return {Char(8)};
    case SDLK_TAB:
      return {(mod & KMOD_SHIFT) ? ExtendedKey(kScanShiftTab) : Char(9)};
    default:
      break;
  }
  for (const Extended& e : kExtended)
    if (sym == e.sym) return {ExtendedKey(ctrl ? e.ctrl_scan : e.scan)};
  // SDL numbers F1 to F10 consecutively, so F3 gives kScanF1 + 2. F11 and F12 fall through and
  // yield no key.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return {ExtendedKey(kScanF1 + static_cast<int>(sym - SDLK_F1))};

  if (ctrl == alt) return {};  // neither (text input types it), or both (AltGr on some systems)
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const int letter = static_cast<int>(sym - SDLK_a);
    // Ctrl-A is 1, Ctrl-C is 3 and Ctrl-Z is 26; the brackets and backslash below carry on from
    // 27.
    if (ctrl) return {Char(letter + 1)};
    return {ExtendedKey(AltScanCode(static_cast<char>('A' + letter)))};
  }
  if (ctrl) {
    if (sym == SDLK_LEFTBRACKET) return {Char(27)};
    if (sym == SDLK_BACKSLASH) return {Char(28)};
    if (sym == SDLK_RIGHTBRACKET) return {Char(29)};
  }
  return {};
}

// Decodes UTF-8, skipping malformed bytes.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
      extra = 3;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      // Bytes from 0xF8 up also land here, as the first test excludes them; -1 marks a byte that
      // cannot start a character.
      extra = lead < 0xF0 ? 2 : -1;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0x80) {
      extra = -1;
    }
    ++i;
    if (extra < 0) continue;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++i) {
      // The offending byte is not consumed, so the outer loop reads it again as a possible lead.
      if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // For example, C3 A9 starts with cp = 3, and 3 << 6 | 0x29 gives 0xE9.
      cp = cp << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (ok) out.push_back(cp);
  }
  return out;
}

}  // namespace

// Returns 0 when CP437 has no such character. The table inverts only the upper half, 0x80 to 0xFF,
// and is built once, on the first call.
unsigned char UnicodeToCp437(char32_t cp) {
  static const std::unordered_map<char32_t, unsigned char> kTable = [] {
    std::unordered_map<char32_t, unsigned char> table;
    for (int c = 0x80; c < 0x100; ++c) table.emplace(Cp437ToUnicode(static_cast<unsigned char>(c)), c);
    return table;
  }();
  if (cp >= 0x20 && cp < 0x7F) return static_cast<unsigned char>(cp);
  const auto it = kTable.find(cp);
  return it == kTable.end() ? 0 : it->second;
}

std::vector<std::string> KeyMapper::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const Uint16 mod = event.key.keysym.mod;
      // Uses the same Alt test as KeyDown, so that a Ctrl or Alt key already translated there is
      // not typed again by its text event. Set afresh at every press, so a plain key clears it.
      drop_text_ = (mod & KMOD_CTRL) || (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !(mod & KMOD_MODE));
      return KeyDown(event.key.keysym);
    }
    case SDL_KEYUP:
      // A press that produced no text must not swallow the text of a later one.
      drop_text_ = false;
      return {};
    case SDL_TEXTINPUT: {
      if (drop_text_) {
        drop_text_ = false;
        return {};
      }
      std::vector<std::string> keys;
      for (const char32_t cp : CodePoints(event.text.text)) {
        // Characters without a CP437 code are left out; one text event may yield several keys.
        if (const unsigned char c = UnicodeToCp437(cp)) keys.push_back(Char(c));
      }
      return keys;
    }
    default:
      return {};
  }
}

}  // namespace zolt
