#include "support/processes.h"

#include <poll.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zolt {

std::string Program(const std::string& name) { return std::string(ZOLT_BINARY_DIR) + "/" + name; }

std::string Folder(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-out" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string StartZoltTnc(const std::vector<std::string>& args, const std::string& log, pid_t* child) {
  const std::string program = Program("zolt-tnc");
  int out[2];
  *child = -1;
  if (pipe(out) != 0) return {};
  *child = fork();
  if (*child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    const int err = log.empty() ? open("/dev/null", O_WRONLY) : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>("zolt-tnc")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c;
  pollfd p{out[0], POLLIN, 0};
  while (*child > 0 && poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  return line;
}

}  // namespace zolt
