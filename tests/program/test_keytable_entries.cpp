// The key table as a table: every entry is answered by a key the keyboard
// (or the mouse) gives, and no key on any screen runs two entries unless
// the first hands it on on purpose.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program/keytable.h"
#include "program/mainloop.h"
#include "platform/desktop/keymap.h"
#include "platform/keys.h"
#include "support/sdl_events.h"
#include "support/test_app.h"
#include "text/text.h"

namespace zolt {
namespace {

// Every key text the window's keyboard gives: typed characters, letters
// with Ctrl and Alt, the function keys, and the extended keys alone and
// with Ctrl.
std::vector<std::string> KeyboardTexts() {
  std::vector<std::pair<SDL_Keycode, Uint16>> presses;
  for (SDL_Keycode sym = SDLK_a; sym <= SDLK_z; ++sym) {
    presses.emplace_back(sym, KMOD_LCTRL);
    presses.emplace_back(sym, KMOD_LALT);
  }
  for (SDL_Keycode sym : {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10,
                          SDLK_RETURN, SDLK_TAB, SDLK_ESCAPE, SDLK_BACKSPACE})
    presses.emplace_back(sym, KMOD_NONE);
  for (SDL_Keycode sym : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_END,
                          SDLK_INSERT, SDLK_DELETE}) {
    presses.emplace_back(sym, KMOD_NONE);
    presses.emplace_back(sym, KMOD_LCTRL);
  }
  std::vector<std::string> texts;
  for (const auto& [sym, mod] : presses) {
    KeyMapper mapper;
    for (std::string& key : mapper.Translate(KeyDown(sym, mod))) texts.push_back(std::move(key));
  }
  for (char c = ' '; c <= '~'; ++c) {
    KeyMapper mapper;
    for (std::string& key : mapper.Translate(TextInput(std::string(1, c).c_str()))) texts.push_back(std::move(key));
  }
  return texts;
}

// The code a key text is tested against at `stage`, as the dispatch sees
// it; -1 when the stage does not test it at all.
int CodeAtStage(const std::string& key, KeyStage stage) {
  PagePointer pointer;
  const bool click = ParsePointerKey(key, &pointer);
  if (stage == KeyStage::kPointer) return click ? (pointer.double_click ? 'D' : 'M') : -1;
  if (click) return -1;
  if (stage == KeyStage::kEnter) return key == "\r" ? '\r' : -1;
  const std::string upper = Upper(key);
  if (stage == KeyStage::kExtended) return upper.size() == 2 ? static_cast<unsigned char>(upper[1]) : -1;
  if (upper.size() != 1) return -1;
  const int code = static_cast<unsigned char>(upper[0]);
  return (stage == KeyStage::kControl) == (code < 32) ? code : -1;
}

TEST(KeyTableEntries, EveryEntryIsAnsweredByAKeyOfTheKeyboardOrTheMouse) {
  std::vector<std::string> texts = KeyboardTexts();
  texts.push_back(PointerKey({false, 10, 20}));
  texts.push_back(PointerKey({true, 10, 20}));
  for (const KeyEntry& entry : KeyTable()) {
    bool answered = false;
    for (const std::string& key : texts) answered = answered || CodeAtStage(key, entry.stage) == entry.code;
    EXPECT_TRUE(answered) << entry.name << " waits for code " << entry.code << ", which no key gives";
  }
}

// Every screen the program shows, and the states the entries' conditions
// look at.
struct Situation {
  const char* screen;
  bool hooked;
  bool own_position_unset;
};

std::vector<Situation> Situations() {
  std::vector<Situation> all;
  for (const char* screen : {"MAP", "LATEST", "POSITS", "ALL", "HELP", "HISTO", "INFO", "OTHR", "STATUS", "VIA"})
    for (bool hooked : {false, true})
      for (bool unset : {false, true}) all.push_back({screen, hooked, unset});
  return all;
}

TEST(KeyTableEntries, NoKeyRunsTwoEntriesOnOneScreenUnlessTheFirstHandsItOn) {
  const std::span<const KeyEntry> table = KeyTable();
  TestApp t("keytable_entries");
  for (const Situation& s : Situations()) {
    t.st().CurrentScreen = s.screen;
    t.st().Hooked = s.hooked;
    t.st().OwnPositionUnset = s.own_position_unset;
    auto applies = [&](const KeyEntry& e) { return !e.applies || e.applies(t.app()); };
    for (size_t i = 0; i < table.size(); ++i) {
      for (size_t j = i + 1; j < table.size(); ++j) {
        const KeyEntry& a = table[i];
        const KeyEntry& b = table[j];
        if (a.stage != b.stage || a.code != b.code || !applies(a) || !applies(b)) continue;
        // The first of two that both apply must keep the key from the second.
        EXPECT_NE(a.flow, KeyFlow::kGoOn) << a.name << " and " << b.name << " both answer code " << a.code << " on "
                                          << s.screen << (s.hooked ? ", hooked" : "");
      }
    }
  }
}

// A click is a key of its own: on the map it moves the cursor to the pixel
// (a double click then hooks there, as Return does); elsewhere it does
// nothing, not even what every other key does after its entries.
TEST(KeyTableEntries, AClickMovesTheCursorOnTheMapAndDoesNothingElsewhere) {
  struct Case {
    const char* key;
    const char* screen;
    std::vector<std::string> reached;
    float lat, lon;  // the cursor after the click
    bool hooked;     // a station hooked before stays so
  };
  // Map centre 40 N 100 W at pixel (320, 175), 10 pixels a degree: pixel
  // (330, 185) is 1 degree south and 1 degree east of the centre.
  const std::vector<Case> cases = {
      {"Click-330,185", "MAP", {"MoveCursorToPixel"}, 39, 99, true},
      {"Click-330,185", "LATEST", {}, 45, 105, true},
      {"DoubleClick-330,185", "POSITS", {}, 45, 105, true},
      // Nothing is hooked there: the double click's Return unhooks.
      {"DoubleClick-330,185", "MAP", {"HookAtCursor"}, 39, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on " + c.screen);
    TestApp t("keytable_click");
    State& st = t.st();
    st.CurrentScreen = c.screen;
    st.MapCenterLat = 40;
    st.MapCenterLon = 100;
    st.MapCenterX = 320;
    st.MapCenterY = 175;
    st.PixelsPerDegree = 10;
    st.LonFactor = 1;
    st.MapYScale = 1;
    st.CursorLat = 45;
    st.CursorLon = 105;
    st.Hooked = true;
    st.LastKey = "Z";
    DispatchKeyText(t.app(), KeyTextByName(c.key));
    EXPECT_EQ(t.app().reached, c.reached);
    EXPECT_FLOAT_EQ(st.CursorLat, c.lat);
    EXPECT_FLOAT_EQ(st.CursorLon, c.lon);
    EXPECT_EQ(st.Hooked, c.hooked);
    if (c.hooked) {
      // The click itself is no key a command could see.
      EXPECT_EQ(st.WorkText, "");
      EXPECT_EQ(st.LastKey, "Z");
    }
  }
}

}  // namespace
}  // namespace zolt
