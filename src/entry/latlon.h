// Typed latitude and longitude.
#pragma once

#include "core/app.h"

namespace zolt {

// Asks for latitude and longitude until their combined text has the right
// length or both are empty. CursorPosText is then "/" + latitude + "/" +
// longitude (19 characters) or "//" (cancelled).
void EnterLatLong(App& app);
// Ctrl-F: the own position from typed figures.
void EnterOwnPosition(App& app);
// Alt-D: a station or object added at a typed position.
void AddTypedStation(App& app);

}  // namespace zolt
