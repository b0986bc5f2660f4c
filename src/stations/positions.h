// Position reports in the text of monitored frames: the object rewrite, the
// decoders for reports with and without a time, and the store step they
// share. They read the frame at WorkText from HeaderEnd on and build
// NewPositLine; a NewPositLine still set afterwards means that a known
// station's position was stored.
#pragma once

#include "core/app.h"
#include "text/text.h"

namespace zolt {

// Character n of the frame's text (1 is the first after the header), '\0'
// past its end; how the parser and the decoders look at a frame's marks.
inline char TextAt(const State& st, int n) { return At(st.WorkText, st.HeaderEnd + n); }

// A frame whose text names an object in its first 9 characters and has "*"
// in the 10th: the object becomes the sender of the line.
void ObjectRewrite(App& app);
// "@" or "*" + DDHHMM "/" lat "/" long ["/" course "/" speed] "/" comment.
void TimedDecoder(App& app);
// "!" lat "/" long ["/" course "/" speed] "/" comment.
void UntimedDecoder(App& app);

}  // namespace zolt
