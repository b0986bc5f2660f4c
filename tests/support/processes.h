// What the tests that run ZOLT's programs as processes, or talk to them over
// loopback sockets, share.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zolt {

// The path of one of the built programs (zolt, zolt-tnc).
std::string Program(const std::string& name);
// An empty folder of that name under the build's scenario-out.
std::string Folder(const std::string& name);
// A file's whole text, "" when it cannot be read.
std::string ReadText(const std::string& path);
// zolt-tnc started with `args`, its stderr into `log` ("" for none); the
// first line it prints (a --pty's device path), "" when none comes within
// 5 s. *child is the process, -1 when it could not be started.
std::string StartZoltTnc(const std::vector<std::string>& args, const std::string& log, pid_t* child);

}  // namespace zolt
