/*
 * Runs one script against a program and turns the outcome into an exit status, with messages going
 * to `err`. The platform first carries out the commands before start, then is handed to `program`,
 * whose waits pull in the rest of the script. Logs and saves are settled before the status is
 * chosen.
 */
#include "platform/headless/runner.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/headless/headless.h"

namespace zolt {

int RunScenario(const RunnerOptions& options, const std::function<int(Platform&)>& program, std::ostream& err) {
  // Read as the run goes, so that a day's script is never held whole.
  auto in = std::make_unique<std::ifstream>(options.script, std::ios::binary);
  if (!*in) {
    err << "zolt: cannot read the script " << options.script << ": " << std::strerror(errno) << "\n";
    return 2;
  }

  const std::string dir = options.dir.empty() ? "." : options.dir;
  std::error_code ec;
  // A folder that already exists sets no error, so a run can reuse it.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    err << "zolt: cannot make the folder " << dir << ": " << ec.message() << "\n";
    return 1;
  }

  std::vector<std::string> data_dirs;
  if (!options.data_dir.empty()) data_dirs.push_back(options.data_dir);
  data_dirs.insert(data_dirs.end(), options.more_data_dirs.begin(), options.more_data_dirs.end());
  HeadlessPlatform platform(dir, std::move(data_dirs), options.script, ScriptReader(std::move(in)));
  platform.UseTncScenario(options.tnc_scenario);
  if (!options.dev_dir.empty()) platform.UseDevFolder(options.dev_dir);
  if (!options.gps.empty()) platform.UseGps(options.gps);
  if (!platform.OpenLogs() || !platform.RunUntilStart()) {
    err << platform.Failure() << "\n";
    return platform.FailureStatus();
  }

  int status = 0;
  try {
    status = program(platform);
  } catch (const ProgramExit& exit) {
    // Thrown out of a wait to unwind the program; a malformed line's message is still in
    // Failure().
    status = exit.status;
  } catch (const std::exception& e) {
    platform.FinishLogs();
    err << "zolt: the program stopped on an unexpected failure: " << e.what() << "\n";
    return 1;
  }
  // Must precede the reading of SaveFailures(), which is complete only once the writer's results
  // are taken.
  platform.FinishSaves(true);
  platform.FinishLogs();
  for (const std::string& failure : platform.SaveFailures()) err << failure << "\n";
  if (!platform.Failure().empty()) {
    err << platform.Failure() << "\n";
    return platform.FailureStatus();
  }
  // A lost save turns even a program's 0 into 1, but a script failure outranks it.
  if (!platform.SaveFailures().empty()) return 1;
  if (platform.ScriptEnded()) return 0;
  return status;
}

}  // namespace zolt
