// libgps, opened when zolt first connects to gpsd (see shared_library.h).
#include <gps.h>

#include "platform/links/shared_library.h"

namespace {
zolt::SharedLibrary libgps(ZOLT_LIBGPS_SONAME, "reading gpsd", true);
}  // namespace

ZOLT_FORWARD(libgps, int, gps_open, (const char* host, const char* port, struct gps_data_t* data),
             (host, port, data), -1)
ZOLT_FORWARD(libgps, int, gps_close, (struct gps_data_t * data), (data), -1)
ZOLT_FORWARD(libgps, int, gps_read, (struct gps_data_t * data, char* message, int message_len),
             (data, message, message_len), -1)
ZOLT_FORWARD(libgps, bool, gps_waiting, (const struct gps_data_t* data, int timeout), (data, timeout), false)
ZOLT_FORWARD(libgps, int, gps_stream, (struct gps_data_t * data, unsigned int flags, void* d), (data, flags, d), -1)
