#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/keymap.h"
#include "platform/keys.h"
#include "support/sdl_events.h"

namespace zolt {
namespace {

// The keys a press gives, with the text input SDL sends for it (if any) and
// the release, as the window delivers them.
std::vector<std::string> Press(KeyMapper& map, SDL_Keycode sym, Uint16 mod, const char* text) {
  std::vector<std::string> keys;
  for (const SDL_Event& e : {KeyDown(sym, mod), TextInput(text), KeyUp(sym)}) {
    if (e.type == SDL_TEXTINPUT && !*text) continue;
    for (std::string& k : map.Translate(e)) keys.push_back(std::move(k));
  }
  return keys;
}

std::string Ch(int code) { return std::string(1, static_cast<char>(code)); }

// D-18
TEST(KeymapTest, KeysGiveTheTextsThePcGave) {
  const struct {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    const char* text;  // the text input SDL adds, "" for none
    std::vector<std::string> want;
  } cases[] = {
      {"a", SDLK_a, KMOD_NONE, "a", {"a"}},
      {"A", SDLK_a, KMOD_LSHIFT, "A", {"A"}},
      {"Ctrl-A", SDLK_a, KMOD_LCTRL, "", {Ch(1)}},
      {"Ctrl-Z with text", SDLK_z, KMOD_RCTRL, "z", {Ch(26)}},
      {"Ctrl-Shift-C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, "", {Ch(3)}},
      {"Alt-B", SDLK_b, KMOD_LALT, "b", {ExtendedKey(48)}},
      {"Alt-Q", SDLK_q, KMOD_RALT, "", {ExtendedKey(16)}},
      {"AltGr-Q types @", SDLK_q, KMOD_RALT | KMOD_MODE, "@", {"@"}},
      {"F1", SDLK_F1, KMOD_NONE, "", {std::string("\0;", 2)}},
      {"F10", SDLK_F10, KMOD_NONE, "", {ExtendedKey(68)}},
      {"Ctrl-PgDn", SDLK_PAGEDOWN, KMOD_LCTRL, "", {std::string("\0v", 2)}},
      {"Ctrl-PgUp", SDLK_PAGEUP, KMOD_LCTRL, "", {ExtendedKey(132)}},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, "", {ExtendedKey(73)}},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, "", {ExtendedKey(81)}},
      {"Enter", SDLK_RETURN, KMOD_NONE, "", {"\r"}},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, "", {"\r"}},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, "", {"\x1b"}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, "", {"\b"}},
      {"Tab", SDLK_TAB, KMOD_NONE, "", {"\t"}},
      {"Up", SDLK_UP, KMOD_NONE, "", {ExtendedKey(72)}},
      {"Down", SDLK_DOWN, KMOD_NONE, "", {ExtendedKey(80)}},
      {"Left", SDLK_LEFT, KMOD_NONE, "", {ExtendedKey(75)}},
      {"Right", SDLK_RIGHT, KMOD_NONE, "", {ExtendedKey(77)}},
      {"Home", SDLK_HOME, KMOD_NONE, "", {ExtendedKey(71)}},
      {"End", SDLK_END, KMOD_NONE, "", {ExtendedKey(79)}},
      {"Ins", SDLK_INSERT, KMOD_NONE, "", {ExtendedKey(82)}},
      {"Del", SDLK_DELETE, KMOD_NONE, "", {ExtendedKey(83)}},
      {"keypad 8 with Num Lock is text", SDLK_KP_8, KMOD_NUM, "8", {"8"}},
      {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, "", {ExtendedKey(72)}},
      {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, "", {ExtendedKey(83)}},
      {"Ctrl-1 has no code", SDLK_1, KMOD_LCTRL, "1", {}},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, "", {}},
  };
  for (const auto& c : cases) {
    KeyMapper map;
    EXPECT_EQ(Press(map, c.sym, c.mod, c.text), c.want) << c.name;
  }
}

TEST(KeymapTest, TextAfterAControlKeyIsNotLost) {
  // Ctrl-A without text input of its own, then an ordinary "b": the b must
  // not be taken for the Ctrl-A's text.
  KeyMapper map;
  EXPECT_EQ(map.Translate(KeyDown(SDLK_a, KMOD_LCTRL)), std::vector<std::string>{Ch(1)});
  EXPECT_TRUE(map.Translate(KeyUp(SDLK_a)).empty());
  EXPECT_TRUE(map.Translate(KeyDown(SDLK_b)).empty());
  EXPECT_EQ(map.Translate(TextInput("b")), std::vector<std::string>{"b"});
}

TEST(KeymapTest, TypedTextBecomesCodePage437) {
  const struct {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"hi!", {"h", "i", "!"}},
      {"\u00e9", {Ch(0x82)}},  // é
      {"\u00b0", {Ch(0xF8)}},  // °
      {"\u00a3\u00f1", {Ch(0x9C), Ch(0xA4)}},
      {"\u20ac", {}},        // the euro sign is not in the code page
      {"\u263a", {}},        // a control picture is not typed
      {"\xff\x80z", {"z"}},  // broken UTF-8 is skipped
  };
  for (const auto& c : cases) {
    KeyMapper map;
    EXPECT_EQ(map.Translate(TextInput(c.text)), c.want) << c.text;
  }
}

TEST(KeymapTest, ClicksTravelAsKeyTextsOfTheirOwn) {
  for (const PagePointer p : {PagePointer{false, 0, 0}, PagePointer{true, 639, 349}, PagePointer{false, 17, 200}}) {
    const std::string key = PointerKey(p);
    EXPECT_GT(key.size(), 2u);  // no keyboard key is this long
    PagePointer back{!p.double_click, -1, -1};
    ASSERT_TRUE(ParsePointerKey(key, &back)) << KeyName(key);
    EXPECT_EQ(back.double_click, p.double_click);
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
  }
  const std::string not_clicks[] = {"",
                                    "M",
                                    std::string("\0M", 2),
                                    std::string("\0R", 2),
                                    "M12,34",
                                    std::string("\0M12,", 6),
                                    std::string("\0M,34", 6),
                                    std::string("\0Ma2,34", 7),
                                    std::string("\0M1,2,3", 7),
                                    std::string("\0X12,34", 7),
                                    std::string("\0M1234567,1", 12)};
  for (const std::string& key : not_clicks) {
    PagePointer p;
    EXPECT_FALSE(ParsePointerKey(key, &p)) << KeyName(key);
  }
}

TEST(KeymapTest, ClicksHaveScriptNames) {
  const PagePointer click{false, 17, 200};
  const PagePointer twice{true, 639, 349};
  EXPECT_EQ(KeyTextByName("Click-17,200"), PointerKey(click));
  EXPECT_EQ(KeyTextByName("DoubleClick-639,349"), PointerKey(twice));
  EXPECT_EQ(KeyName(PointerKey(click)), "Click-17,200");
  EXPECT_EQ(KeyName(PointerKey(twice)), "DoubleClick-639,349");
  for (const char* bad : {"Click-", "Click-1", "Click-1,", "Click-a,2", "DoubleClick-1,2,3", "Click-1234567,1"})
    EXPECT_EQ(KeyTextByName(bad), "") << bad;
}

}  // namespace
}  // namespace zolt
