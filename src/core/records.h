// The line layouts of the station lists. Every list line starts with a
// station key (the call padded to 9 and a blank) and the time it was written
// (DDHHMM and a blank); a position record goes on with its kind character in
// column 18, the report's own time, latitude, longitude, course, speed and a
// comment at fixed columns.
#pragma once

#include <string>
#include <string_view>

#include "core/state.h"

namespace zolt {

// Column 18 of a position record.
inline constexpr char kKindOnAir = '@';   // a report with a time, a navigation fix, a new placeholder
inline constexpr char kKindFixed = '!';   // a report without a time
inline constexpr char kKindObject = '*';  // an object reported by another station, a stopped own object
inline constexpr char kKindOwn = '+';     // the operator's own object or position, sent while UPLNK is on

inline constexpr int kKeyWidth = 9;  // columns 1-9 of every list line
inline constexpr int kKindColumn = 18;
inline constexpr int kLatestTextColumn = 18;
// A newly added station's position text, until a decoder fills it.
inline constexpr std::string_view kPlaceholderPosit = "@******/0000.00N/00000.00W/000/000";

// The key of a station: its call (or object name) padded to 9 and one blank.
std::string CallFieldOf(std::string_view call);
// Whether a list line belongs to the station of `call_field`: columns 1-9
// compared exactly, case and blanks included.
bool SameStation(std::string_view line, std::string_view call_field);
// Whether `call_field` is the key of the operator's own entry 0.
bool IsOwnKey(const State& st, std::string_view call_field);

// CallField + NowStampSp + text: how every list line starts.
std::string StampedLine(const State& st, std::string_view text);
// The same stored straight into a list's record.
template <int W>
void StoreStamped(Record<W>& record, const State& st, std::string_view text) {
  record.Join(st.CallField, st.NowStampSp, text);
}
// StampedLine(st, a + b) cut to `width` characters, made in `line`.
void StampedLineInto(std::string* line, const State& st, std::string_view a, std::string_view b, int width);
// The record of a newly added station, until a decoder fills it.
template <int W>
void StorePlaceholderPosit(Record<W>& record, const State& st) {
  StoreStamped(record, st, kPlaceholderPosit);
}

// Where the comment of a position record starts: column 53 when the course
// (45-47) or the speed (49-51) holds a number other than zero, or both hold
// "000"; otherwise 45. A "%" in either field counts as zero.
int CommentColumn(std::string_view record);

// A text heard on the air as it can be printed on the page: a line feed (or
// a carriage return) inside it would end the printed row and scroll the
// screen, so each is shown as a blank.
std::string ScreenText(std::string_view text);

}  // namespace zolt
