// Navigation sentences from other stations (GGA, GLL, VTG) and the SATNAV
// receiver on COM2.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

void GgaHandler(App& app);
void GllHandler(App& app);
void VtgHandler(App& app);
void SatnavHandler(App& app, const std::string& line);
void SatnavWatchdog(App& app);

}  // namespace zolt
