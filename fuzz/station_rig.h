// The station rooms on a small App of their own, kept from input to input,
// for the targets that feed the decoders.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/stations/station_app.h"

namespace zolt::fuzz {

// A property the target holds to: a failure is a crash the fuzzer keeps.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// One rig a target, made on first use in a folder of its own (`name`).
inline testing::StationApp& StationRig(const std::string& name) {
  static std::unique_ptr<testing::StationApp> rig = [&] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zolt-fuzz-" + name);
    std::filesystem::create_directories(dir);
    return std::make_unique<testing::StationApp>(dir.string());
  }();
  return *rig;
}

}  // namespace zolt::fuzz
