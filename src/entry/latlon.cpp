#include "entry/latlon.h"

#include "core/prompt_box.h"
#include "entry/station_dialog.h"
#include "platform/prompt.h"
#include "text/text.h"

namespace zolt {
namespace {

// "/" + DDMM.MMN + "/" + DDDMM.MMW. Only the length is checked, so that the
// figures may be split between the two answers in any way.
constexpr int kPositionLength = 19;
constexpr int kBothEmpty = 2;

}  // namespace

void EnterLatLong(App& app) {
  State& st = app.st;
  for (;;) {
    OpenPromptBox(app);
    const std::string lat = AskQuestion(app.pf, "Latitude (LLmm.xxN)");
    OpenPromptBox(app);
    const std::string lon = AskQuestion(app.pf, "Longitude (LLLmm.xxW)");
    st.CursorPosText = "/" + lat + "/" + lon;
    if (Length(st.CursorPosText) == kPositionLength) return;
    if (Length(st.CursorPosText) == kBothEmpty) {
      OpenPromptBox(app);
      return;
    }
    app.scr.PrintAt(22, 1, "Redo from start...");
  }
}

void EnterOwnPosition(App& app) {
  State& st = app.st;
  st.CursorPosText.clear();
  EnterLatLong(app);
  if (Length(st.CursorPosText) != kPositionLength) return;
  st.CurrentPosit = 0;
  st.LastKey = "FIX";
  CorrectPosition(app);
}

void AddTypedStation(App& app) {
  State& st = app.st;
  st.LastKey = "ADD";
  if (RefuseAddWhenFull(app)) return;
  st.CursorPosText.clear();
  EnterLatLong(app);
  st.LastKey = "ADD";
  if (Length(st.CursorPosText) == kPositionLength) AddStation(app);
}

}  // namespace zolt
