#include "core/prompt_box.h"

#include "text/text.h"

namespace zolt {

void OpenPromptBox(App& app) {
  const int ch = app.st.CharHeight;
  app.scr.Box(0, 22 * ch - 1, 639, 23 * ch, 11);
  app.scr.PrintAt(23, 1, Spaces(79));
  app.scr.Locate(23, 1);
}

}  // namespace zolt
