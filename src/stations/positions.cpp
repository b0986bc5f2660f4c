#include "stations/positions.h"

#include <string>
#include <utility>

#include "core/records.h"
#include "files/logs.h"
#include "stations/lists.h"
#include "text/text.h"

namespace zolt {
namespace {

constexpr int kRecordWidth = Record80::kWidth;

// The frame's text from its character n on.
std::string_view TextFrom(const State& st, int n) { return FromView(st.WorkText, st.HeaderEnd + n); }

// What both decoders end in. `prefix` is what a new station's LATEST text
// starts with, `comment_start` the text character its comment begins at.
void StorePosition(App& app, const std::string& prefix, int comment_start) {
  State& st = app.st;
  st.StatusTag = "Pos:";
  FindPosit(app);
  if (st.CurrentPosit == -1) AddPosit(app);
  Record80& stored = st.PositList[st.CurrentPosit];
  const Record80 fresh(st.NewPositLine);
  // Columns 19-80 decide: the reception time alone does not make a report
  // new.
  if (!fresh.SameFrom(stored, 19)) {
    stored = fresh;
    LogTrack(app);
  }
  if (LatestReadsNew(st)) {
    // The frame is not read again in between: its comment is still where
    // it was.
    st.FrameText.assign(prefix).append(TextFrom(st, comment_start));
    st.NewPositLine.clear();
  }
}

}  // namespace

void ObjectRewrite(App& app) {
  State& st = app.st;
  st.CallField = Mid(st.WorkText, st.HeaderEnd + 1, 9) + " ";
  // From the ">" up to and including the colon.
  const std::string_view header = MidView(st.WorkText, st.FromLen + 1, st.HeaderEnd - st.FromLen);
  // Made beside the frame and swapped with it: the two buffers go round
  // from object to object, so that none is allocated once they are grown.
  thread_local std::string rewritten;
  rewritten.assign(st.CallField).append(header).append(TextFrom(st, 10)).append(30, ' ');
  const int header_length = Length(header);
  st.WorkText.swap(rewritten);
  // Who reported the object: "<", the last 3 characters of the sender, ">".
  std::string marker(1, '<');
  marker += Right(st.FromCall, 3);
  marker += '>';
  // K-65: the mark lands in the object's record and a new object's LATEST text, as on DOS.
  SetCols(st.WorkText, 75, marker);
  st.HeaderEnd = Length(st.CallField) + header_length;
}

void TimedDecoder(App& app) {
  State& st = app.st;
  if (TextAt(st, 8) != '/' || TextAt(st, 17) != '/') return;
  StampedLineInto(&st.NewPositLine, st, TextFrom(st, 1), {}, kRecordWidth);
  const std::string prefix = Mid(st.WorkText, st.HeaderEnd + 1, 7) + "/";
  StorePosition(app, prefix, TextAt(st, 31) == '/' ? 36 : 28);
}

void UntimedDecoder(App& app) {
  State& st = app.st;
  if (TextAt(st, 10) != '/') return;
  StampedLineInto(&st.NewPositLine, st, "!******/", TextFrom(st, 2), kRecordWidth);
  StorePosition(app, "", TextAt(st, 24) == '/' ? 29 : 21);
}

}  // namespace zolt
