// The listening side of zolt-tnc's TCP services (the simulated TNCs and the
// KISS hub): a non-blocking socket on an address and port, and the clients
// it accepts.
#pragma once

#include <string>

namespace zolt::tools {

// Listens on `bind` (a numeric address) and `port` (0 for any free one) and
// says on stderr where, after `what` ("listening", "KISS hub"). The socket,
// or -1 with the reason in `error`.
int ListenTcp(const std::string& bind, int port, const std::string& what, std::string* error);

// A client waiting at `listen_fd`, non-blocking and without Nagle's delay,
// with its name ("tcp ADDRESS:PORT"); -1 when none is waiting.
int AcceptTcp(int listen_fd, std::string* name);

}  // namespace zolt::tools
