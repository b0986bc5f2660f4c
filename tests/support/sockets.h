// The clock, the waits and the loopback sockets of the tests that talk to a
// link, a TNC or a program over TCP or a pty.
#pragma once

#include <cstddef>
#include <string>

namespace zolt {

class Link;

// Seconds on the steady clock.
double Seconds();
// Waits `ms` milliseconds.
void Pause(int ms);

// A TCP listener on the loopback address of `family` (AF_INET or AF_INET6)
// at `port` (0: any free one), -1 on failure.
int Listen(int family, int port);
// The same on 127.0.0.1.
int Listen(int port);
// The port a socket is bound to, IPv4 or IPv6.
int PortOf(int fd);
// The next connection on `listener` within `ms` milliseconds, -1 when none
// comes. Not inherited by a program the test starts.
int AcceptWithin(int listener, int ms);

// Reads from a descriptor until `count` bytes have come, its far side has
// closed, or two seconds pass.
std::string ReadFd(int fd, size_t count);
// Whether `text` comes on `fd` within `seconds` (false at once when the far
// side closes).
bool ReadUntil(int fd, const std::string& text, double seconds);
// What a link gives, read until it holds `wanted` or `seconds` pass.
std::string ReadUntil(Link& link, const std::string& wanted, double seconds);

}  // namespace zolt
