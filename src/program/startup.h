#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// How the program was started (the command line of zolt).
struct Options {
  bool demo = false;
  // zolt --restore: BACKUP.BK of the current folder is read back at start.
  bool restore = false;
};

// Start-up, then the main loop; returns the exit status when the program
// ends (window closed, crash exit, quit, the scenario script running out).
int RunProgram(App& app, const Options& options);
// The whole program on a platform: makes the App and runs it.
int RunZoltProgram(Platform& platform, const Options& options);

void StartUp(App& app, const Options& options);
void AskStartupQuestions(App& app);
void SendQuery(App& app);
// Ctrl-C: the configuration saved, or altered by the start-up questions
// asked again.
void ConfigCommand(App& app);

}  // namespace zolt
