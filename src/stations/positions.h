// Position reports in the text of monitored frames: the object rewrite, the
// decoders for reports with and without a time, and the store step they
// share. They read the frame at WorkText from HeaderEnd on and build
// NewPositLine; a NewPositLine still set afterwards means that a known
// station's position was stored.
#pragma once

#include "core/app.h"

namespace zolt {

// A frame whose text names an object in its first 9 characters and has "*"
// in the 10th: the object becomes the sender of the line.
void ObjectRewrite(App& app);
// "@" or "*" + DDHHMM "/" lat "/" long ["/" course "/" speed] "/" comment.
void TimedDecoder(App& app);
// "!" lat "/" long ["/" course "/" speed] "/" comment.
void UntimedDecoder(App& app);

}  // namespace zolt
