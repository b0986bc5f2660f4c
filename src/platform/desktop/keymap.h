// The one table from SDL keyboard events to the key texts the program reads
// (keys.h): typed characters from text input, in code page 437; control
// keys, extended keys and Alt-letters from key presses.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace zolt {

class KeyMapper {
 public:
  // The key texts one event gives, in order; none for events that are not
  // keys or keys the PC keyboard had no code for.
  std::vector<std::string> Translate(const SDL_Event& event);

 private:
  // A key pressed with Ctrl or Alt gives its key text from the key press;
  // SDL may still send the character as text input before the key is
  // released, which would type the key a second time.
  bool drop_text_ = false;
};

// The code page 437 code of a Unicode character that can be typed, 0 when
// the code page has none (control pictures are not typed).
unsigned char UnicodeToCp437(char32_t cp);

}  // namespace zolt
