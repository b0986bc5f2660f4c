#include "core/state.h"

namespace zolt {

void InitState(State& st, std::string display_type, bool mono) {
  st = State{};
  st.DisplayType = std::move(display_type);
  st.MonoGraphics = mono;
  if (st.DisplayType == "CGA") {
    st.MapCenterY = 100;
    st.MapYScale = 0.5f;
    st.TextYScale = 0.5714286f;
  } else {
    st.MapCenterY = 200;
    st.MapYScale = 1;
    st.TextYScale = 1;
  }
  st.CharHeight = st.DisplayType == "CGA" ? 8 : 14;
  st.MapBottomY = static_cast<float>(22 * st.CharHeight);
  st.ListCursorY = 62 * st.TextYScale;
}

}  // namespace zolt
