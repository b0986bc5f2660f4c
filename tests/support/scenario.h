// Runs a scenario script through the whole program, in-process, and reads
// back what the run left in its folder. Every end-to-end test goes through
// this:
//
//   ScenarioRun run = RunScenarioText("start\nkey \"N0CALL\" Enter\nwait 5\nsnap s\n", "my_test");
//   EXPECT_EQ(run.status, 0) << run.errors;
//   EXPECT_EQ(run.Snap("s")[22], "...");
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zolt {

struct ScenarioRun {
  int status = 0;
  std::string dir;     // the run's folder
  std::string errors;  // what the runner reported

  // tx.log as written, and its lines without the "HH:MM:SS.cc|" stamps.
  std::string TxLog() const;
  std::vector<std::string> TxLines() const;
  std::string SoundLog() const;
  // The 25 rows of NAME.txt (missing rows are empty).
  std::vector<std::string> Snap(const std::string& name) const;
  // NAME.state as NAME -> VALUE ("MyCall", "LatestList[0]" ...).
  std::map<std::string, std::string> State(const std::string& name) const;
  // A file of the run's folder; a missing file fails the test and reads "".
  std::string ReadFile(const std::string& name) const;
  bool HasFile(const std::string& name) const;
};

// Row `row` (1 to 25) of a snapshot, "" when the snapshot has no such row.
std::string Row(const std::vector<std::string>& snap, int row);

// How the program is started for a scenario.
struct ScenarioOptions {
  bool demo = false;         // as zolt --demo
  bool restore = false;      // as zolt --restore
  std::string tnc_scenario;  // timed monitor lines for the simulated TNC
  // The folder is kept as an earlier run left it (a second start where a
  // first one ran); its script, logs and snapshots are written anew.
  bool keep_dir = false;
  // A folder that stands for /dev (the serial devices the run offers).
  std::string dev_dir;
  // Called with the run's folder, emptied, before the run (to put in place
  // what a script cannot make, such as a folder in a file's way).
  std::function<void(const std::string& dir)> prepare;
  // Data folders looked in after the source tree's (kSampleDir: the
  // sample files the build makes).
  std::vector<std::string> more_data_dirs;
  std::string gps;           // as zolt --gps DEVICE: a real GPS for the run
};

// Where the build puts the sample files (MARTHON.BK ...).
inline const std::string kSampleDir = ZOLT_BINARY_DIR "/samples";

// A station past its first start, as its configuration file holds it.
struct StationConfig {
  std::string home = "N0CALL    151430 +151430/3745.00N/12225.00W/Home";  // POSITS entry 0
  std::string lat = "37.75", lon = "122.25", range = "64";                // the map's view
  bool satnav = false;                                                    // a receiver on COM2:
  bool hf = false;
};

// The script's file block that writes that configuration (COM1: on a TNC at
// 9600 baud, the path RELAY), so the run starts without the questions.
std::string ConfigScript(const StationConfig& config = {});

// Makes the folder <build>/scenario-out/<name> (emptied first), writes the
// script there as script.zs and runs it with the real program and the
// source tree's data folder.
ScenarioRun RunScenarioText(const std::string& script, const std::string& name);
ScenarioRun RunScenarioText(const std::string& script, const std::string& name, const ScenarioOptions& how);

}  // namespace zolt
