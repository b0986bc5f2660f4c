// The headless scenario runner (zolt --script FILE --dir DIR): runs a program
// on the headless platform, fed from the script, with DIR as its current
// folder and configuration folder.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zolt {

struct RunnerOptions {
  std::string script;        // the script file
  std::string dir;           // the run's folder, created when missing
  std::string data_dir;      // the installed data folder (maps), "" for none
  std::string tnc_scenario;  // timed monitor lines for the simulated TNC, "" for none
  std::string dev_dir;       // a folder that stands for /dev, "" for none
  // Data folders looked in after data_dir (the sample files a build makes).
  std::vector<std::string> more_data_dirs{};
  std::string gps = {};      // zolt --gps: a real GPS for the run, "" for none
};

// Reads the script, carries out its commands up to start, then runs
// `program` on the headless platform. Returns the program's status when it
// ends by itself, 0 when the script runs out first, and non-zero with a
// message on `err` when the script cannot be read (2), a line is malformed
// (2, "script.zs:12: unknown command 'kee'"), or the platform cannot do what
// the run needs (1: no display font, DIR not writable).
int RunScenario(const RunnerOptions& options, const std::function<int(Platform&)>& program, std::ostream& err);

}  // namespace zolt
