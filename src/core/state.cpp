#include "core/state.h"

namespace zolt {

void InitState(State& st, const std::string& display_type, bool mono) {
  st = State{};
  st.DisplayType = display_type;
  st.MonoGraphics = mono;
  if (display_type == "CGA") {
    st.MapCenterY = 100;
    st.MapYScale = 0.5f;
    st.TextYScale = 0.5714286f;
  } else {
    st.MapCenterY = 200;
    st.MapYScale = 1;
    st.TextYScale = 1;
  }
  st.CharHeight = display_type == "CGA" ? 8 : 14;
  st.MapBottomY = static_cast<float>(22 * st.CharHeight);
  st.ListCursorY = 62 * st.TextYScale;
}

}  // namespace zolt
