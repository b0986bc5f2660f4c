// The operator's own position from a GPS (zolt --gps): an NMEA receiver or
// gpsd. A fix becomes the own record as a SATNAV SPEED line makes it, so
// that the position frames, the map and the track history take it as they
// take a SATNAV position.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// Opens the GPS chosen on the command line, if any (start-up).
void OpenGpsSource(App& app);
// True while a GPS is the own-position source.
inline bool GpsOn(const App& app) { return app.gps.link != nullptr; }
// Once a main-loop pass: reads the GPS, keeps the newest good fix, writes it
// into the own record at most once a second, and shows "{GPS gone}" while
// the source is away.
void GpsStep(App& app);
// The own record from a fix, the row-25 notice and the re-plot.
void WriteGpsFix(App& app, const GpsReading& fix);

// "/DDMM.MMN" and "/DDDMM.MMW" from signed minutes of arc (north and east
// positive), to the nearest hundredth of a minute.
std::string GpsLatitudeText(double minutes);
std::string GpsLongitudeText(double minutes);

}  // namespace zolt
