// The automatic display: an unattended show that takes its keys from a
// table of steps, each key followed by a dwell in seconds. The table comes
// from the text file "autodisplay" in the configuration folder (the demo,
// which keeps a folder of its own, looks in the operator's own after it),
// read each time the mode is switched on.
#pragma once

#include <string>
#include <vector>

#include "core/app.h"

namespace zolt {

void ToggleAutoDisplay(App& app);
// The next key of the automatic display when its dwell has passed, else the
// keyboard's key ("" when none is waiting).
std::string NextAutoKey(App& app);
// Seconds until NextAutoKey gives the current step's key (at least
// kAutoKeyTick, the moment after a dwell that has just run out); negative
// when the show is off or its step never falls due. The main loop wakes
// then.
double AutoKeyDueIn(App& app);
inline constexpr double kAutoKeyTick = 0.01;

// The table file: one step a line, a key as the scenario scripts name keys
// ("L", "Space", "Ctrl-X", "Alt-T", "F1") and a dwell in seconds; blank lines
// and lines starting with "#" are passed over.
inline constexpr const char* kAutoDisplayFile = "\\autodisplay";
inline constexpr int kAutoStepMax = 21;

struct AutoStepLine {
  std::string key;  // the key text as the keyboard delivers it
  float dwell = 0;
};

// Reads the table text. Good lines go to `steps` (at most kAutoStepMax);
// every line left out is named in `problems` ("line 3: no dwell").
void ParseAutoSteps(const std::string& text, std::vector<AutoStepLine>* steps, std::vector<std::string>* problems);
// Fills AutoKeys, AutoDelays and AutoStepCount from the file; a missing file
// leaves the table empty. The first problem goes to row 22.
void LoadAutoSteps(App& app);

}  // namespace zolt
