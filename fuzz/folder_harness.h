// A headless platform started on a folder of its own under the temporary
// folder, for the targets that read files the input writes there.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/headless.h"

struct FolderHarness {
  explicit FolderHarness(const std::string& name)
      : dir((std::filesystem::temp_directory_path() / ("zolt-" + name + "-" + std::to_string(::getpid()))).string()),
        pf(Prepare(dir), "", name + ".zs", zolt::ScriptReader("start\nwait 1000000000\n")) {
    pf.OpenLogs();
    pf.RunUntilStart();
  }

  static std::string Prepare(const std::string& dir) {
    std::filesystem::create_directories(dir);
    return dir;
  }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc) << content;
  }

  std::string dir;
  zolt::HeadlessPlatform pf;
};
