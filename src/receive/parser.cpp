#include "receive/parser.h"

#include <cstdint>
#include <string>

#include "core/records.h"
#include "messages/received.h"
#include "screens/terminal.h"
#include "stations/lists.h"
#include "stations/navigation.h"
#include "stations/positions.h"
#include "text/number.h"
#include "text/text.h"
#include "tnc/control.h"

namespace zolt {
namespace {

constexpr int kLongestLine = 128;
constexpr int kLongestHeader = 21;

std::string_view TextMid(const State& st, int n, int count) { return MidView(st.WorkText, st.HeaderEnd + n, count); }

bool AcceptedDestination(const State& st) {
  if (!st.BeaconsOnly) return true;
  const std::string_view prefix = MidView(st.WorkText, st.FromLen + 2, 3);
  for (const std::string_view accepted : {"BEA", "ZOL", "MAI", "SKY", "WXS", "ID:", "CQ:"})
    if (prefix == accepted) return true;
  return false;
}

void CountHeard(State& st) {
  if (st.CurrentLatest < 1 || st.CurrentLatest > LatestMax) return;
  int16_t& count = st.HeardCounts[st.HourColumn][st.CurrentLatest];
  // D-71: hour counts stop at 32767 instead of overflowing.
  if (count < INT16_MAX) ++count;  // a flood holds the count at its top
}

// A station the query "?ZOLT?" asks for answers by bringing its own
// transmissions forward by a random delay, so that the answers of many
// stations do not collide.
void AnswerQuery(App& app) {
  State& st = app.st;
  const int delay = Floor(app.pf.Random() * 60 * st.HfFactor);
  const float due = static_cast<float>(app.pf.Clock() + delay);
  st.NextBeaconTime = due;
  st.NextPositTime = due;
  st.NextObjectTime = due;
}

void HandleNmea(App& app) {
  const std::string sentence(TextMid(app.st, 4, 4));  // a copy: the handlers may change the line
  if (sentence == "GGA,") GgaHandler(app);
  if (sentence == "GLL,") GllHandler(app);
  if (sentence == "VTG,") VtgHandler(app);
}

// One line in WorkText, from its checks to its decoder. Returns at the end
// of the line, whatever ended it, with StatusTag saying what it was.
void ProcessLine(App& app) {
  State& st = app.st;
  // K-108: one prompt is taken off, as the DOS version did (the TNC line reader has dropped them all).
  if (StartsWith(st.WorkText, "cmd:")) st.WorkText = From(st.WorkText, 5);
  if (Length(st.WorkText) > kLongestLine) {
    st.StatusTag = "Long:";
    return;
  }
  if (StartsWith(st.WorkText, "$GPVTG,")) {
    st.HeaderEnd = 0;
    // The sentence continues the previous frame; that station's key is
    // still in CallField.
    // D-69: a "$GPVTG," line after such a line is ignored.
    if (!IsOwnKey(st, st.CallField)) VtgHandler(app);
    return;
  }
  st.FromLen = Find(st.WorkText, '>', 4) - 1;
  if (st.FromLen < 3 || st.FromLen > 9) {
    st.StatusTag = "No>:";
    return;
  }
  ++st.PacketsHeard;
  st.FromCall.assign(LeftView(st.WorkText, st.FromLen));
  if (st.FromCall == st.MyCallTrimmed) {
    st.StatusTag = "My:";
    return;
  }
  // In place: these are set for every line heard.
  st.FromCall9.assign(st.FromCall);
  PadInPlace(&st.FromCall9, 9);
  st.CallField.assign(st.FromCall9).push_back(' ');
  if (!AcceptedDestination(st)) {
    st.StatusTag = "To?:";
    return;
  }
  st.HeaderEnd = Find(st.WorkText, ':', 7);
  if (st.HeaderEnd > kLongestHeader || st.HeaderEnd > Length(st.WorkText) - 3) {
    st.StatusTag = "Hdr?:";
    return;
  }
  if (TextAt(st, 10) == ':') {
    st.StatusTag = "Msg:";
    MessageHandler(app);
    return;
  }
  if (TextAt(st, 10) == '*') ObjectRewrite(app);
  // Entry 0 of the lists is the operator's own beacon and position, which
  // go on the air: a sender or object heard under the own call (padded
  // with blanks, say) must not write over them.
  // D-69: the own call with blanks after it, or an object named like the own station, is "My:".
  if (IsOwnKey(st, st.CallField)) {
    st.StatusTag = "My:";
    return;
  }
  FindLatest(app);
  if (st.CurrentLatest == -1) AddLatest(app);
  CountHeard(st);

  if (TextAt(st, 1) == '$') {
    StoreNewLatest(app);
    HandleNmea(app);
    return;
  }
  st.FrameText.assign(FromView(st.WorkText, st.HeaderEnd + 1));
  st.SameText = false;
  st.NewPositLine.clear();
  if (TextAt(st, 1) == '@' || TextAt(st, 1) == '*') TimedDecoder(app);
  if (TextAt(st, 1) == '!') UntimedDecoder(app);
  if (!st.NewPositLine.empty() || TextMid(st, 1, 6) == "Ping! ") {
    StoreNewLatest(app);
    return;
  }
  if (TextMid(st, 1, 6) == "?ZOLT?") {
    StoreNewLatest(app);
    AnswerQuery(app);
    return;
  }
  UpdateBeaconText(app);
}

}  // namespace

bool ReceivedWaiting(App& app) { return TncBytesWaiting(app) || app.st.PortBuffer.HasLineEnd(); }

void HandleReceived(App& app) {
  State& st = app.st;
  // A connection report as the last line opens the terminal mode; only such
  // a line is kept.
  bool last_connects = false;
  std::string connect_line;
  int lines = 0;
  while (ReceivedWaiting(app)) {
    // D-68: at most 100 lines a turn, then a waiting key has its turn.
    if (lines == kLinesPerCall) {
      app.received_cut_short = true;
      return;
    }
    ++lines;
    st.StatusTag = "Hrd: ";
    ReadTncLine(app, 1);
    if (TakeTncAnswer(app)) continue;
    last_connects = StartsWith(st.WorkText, "*** CONN");
    if (last_connects) connect_line = st.WorkText;
    ProcessLine(app);
    if (st.FullDisplay && !st.Hooked && Length(st.WorkText) > 12) ShowStatusLine(app);
  }
  app.received_cut_short = false;
  if (last_connects) {
    st.StatusText = connect_line;
    TerminalMode(app);
  }
}

}  // namespace zolt
