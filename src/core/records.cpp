#include "core/records.h"

#include "text/number.h"
#include "text/text.h"

namespace zolt {

std::string CallFieldOf(std::string_view call) { return Pad(call, kKeyWidth) + " "; }

bool SameStation(std::string_view line, std::string_view call_field) {
  const std::string_view key = LeftView(call_field, kKeyWidth);
  return Length(key) == kKeyWidth && StartsWith(line, key);
}

bool IsOwnKey(const State& st, std::string_view call_field) {
  return SameStation(st.LatestList[0], call_field) || SameStation(st.PositList[0], call_field);
}

std::string StampedLine(const State& st, std::string_view text) {
  std::string line;
  line.reserve(st.CallField.size() + st.NowStampSp.size() + text.size());
  line += st.CallField;
  line += st.NowStampSp;
  line += text;
  return line;
}

void StampedLineInto(std::string* line, const State& st, std::string_view a, std::string_view b, int width) {
  line->assign(st.CallField).append(st.NowStampSp).append(a).append(b);
  line->resize(LeftView(*line, width).size());
}


int CommentColumn(std::string_view record) {
  const std::string course = Cols(record, 45, 47);
  const std::string speed = Cols(record, 49, 51);
  if (FieldValue(course) != 0 || FieldValue(speed) != 0) return 53;
  if (course == "000" && speed == "000") return 53;
  return 45;
}

std::string ScreenText(std::string_view text) { return LineEndsAsBlanks(text); }

}  // namespace zolt
