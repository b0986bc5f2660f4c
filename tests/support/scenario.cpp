#include "support/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/runner.h"
#include "program/startup.h"

namespace zolt {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool ScenarioRun::HasFile(const std::string& name) const {
  return std::filesystem::is_regular_file(std::filesystem::path(dir) / name);
}

std::string ScenarioRun::ReadFile(const std::string& name) const {
  std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "the run left no file " << name << " in " << dir;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ScenarioRun::TxLog() const { return ReadFile("tx.log"); }

std::vector<std::string> ScenarioRun::TxLines() const {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(TxLog())) {
    const size_t bar = line.find('|');
    lines.push_back(bar == std::string::npos ? line : line.substr(bar + 1));
  }
  return lines;
}

std::string ScenarioRun::SoundLog() const { return ReadFile("sound.log"); }

std::vector<std::string> ScenarioRun::Snap(const std::string& name) const {
  std::vector<std::string> rows = SplitLines(ReadFile(name + ".txt"));
  rows.resize(25);
  return rows;
}

std::map<std::string, std::string> ScenarioRun::State(const std::string& name) const {
  std::map<std::string, std::string> values;
  for (const std::string& line : SplitLines(ReadFile(name + ".state"))) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

std::string Row(const std::vector<std::string>& snap, int row) {
  return row >= 1 && static_cast<size_t>(row) <= snap.size() ? snap[static_cast<size_t>(row - 1)] : std::string();
}

ScenarioRun RunScenarioText(const std::string& script, const std::string& name) {
  return RunScenarioText(script, name, ScenarioOptions{});
}

ScenarioRun RunScenarioText(const std::string& script, const std::string& name, const ScenarioOptions& how) {
  ScenarioRun run;
  const std::filesystem::path dir = std::filesystem::path(ZOLT_BINARY_DIR) / "scenario-out" / name;
  if (!how.keep_dir) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  run.dir = dir.string();
  if (how.prepare) how.prepare(run.dir);
  const std::filesystem::path script_path = dir / "script.zs";
  {
    std::ofstream out(script_path, std::ios::binary);
    out << script;
  }
  std::ostringstream err;
  RunnerOptions options{script_path.string(), run.dir, ZOLT_TEST_DATA_DIR, how.tnc_scenario, how.dev_dir,
                        how.more_data_dirs, how.gps};
  Options program;
  program.demo = how.demo;
  program.restore = how.restore;
  run.status = RunScenario(
      options, [&program](Platform& platform) { return RunZoltProgram(platform, program); }, err);
  run.errors = err.str();
  return run;
}

std::string ConfigScript(const StationConfig& config) {
  return "file \\CFIG108.ZOL\n" + config.home + "\nCOM1:\nTNC\n9600\n" + (config.satnav ? "-1" : "0") + "\n" +
         config.lat + "\n" + config.lon + "\n" + config.range + "\n\n\nRELAY\n\n" + (config.hf ? "-1" : "0") +
         "\nend\n";
}

}  // namespace zolt
