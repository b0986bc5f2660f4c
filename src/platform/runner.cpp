/*
 * Runs a program against a headless platform driven by a script file and turns the outcome into an
 * exit status. The script is read whole and the output folder made before the platform exists;
 * then the logs are opened and the script is run to its start before the program is called.
 */
#include "platform/runner.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless.h"

namespace zolt {

int RunScenario(const RunnerOptions& options, const std::function<int(Platform&)>& program, std::ostream& err) {
  std::ifstream in(options.script, std::ios::binary);
  if (!in) {
    err << "zolt: cannot read the script " << options.script << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();

  const std::string dir = options.dir.empty() ? "." : options.dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists is no error here.
  if (ec) {
    err << "zolt: cannot make the folder " << dir << ": " << ec.message() << "\n";
    return 1;
  }

  // Declared outside the try block, so the logs can still be finished after the program throws.
  HeadlessPlatform platform(dir, options.data_dir, options.script, ScriptReader(text.str()));
  platform.UseTncScenario(options.tnc_scenario);
  if (!platform.OpenLogs() || !platform.RunUntilStart()) {
    err << platform.Failure() << "\n";
    return platform.FailureStatus();
  }

  int status = 0;
  try {
    status = program(platform);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const std::exception& e) {
    platform.FinishLogs();
    err << "zolt: the program stopped on an unexpected failure: " << e.what() << "\n";
    return 1;
  }
  platform.FinishLogs();
  // A failure recorded by the platform outranks the program's own status, and a script that ran to
  // its end gives 0 even if the program returned 3.
  if (!platform.Failure().empty()) {
    err << platform.Failure() << "\n";
    return platform.FailureStatus();
  }
  if (platform.ScriptEnded()) return 0;
  return status;
}

}  // namespace zolt
