// A loopback TCP port the kernel says is free, let go at once for a program
// under test to take; 0 when none could be had.
#pragma once

namespace zolt {

int FreeTcpPort();

}  // namespace zolt
