// The command keys: three tables of small entries, each naming the command
// it runs, tested in their order as the original tested its keys one after
// another. A test compares the key as it stands at that moment, so a command
// that leaves a one-key answer in WorkText can set off a later entry.
#pragma once

#include <span>
#include <string>

#include "core/app.h"

namespace zolt {

// Single characters (after upper-casing) and control characters.
struct CharKeyEntry {
  char key;
  const char* name;
  void (*run)(App& app);
};

// Two-character keys, by their second character after upper-casing.
// `applies` narrows an entry to a screen or a condition (nullptr: always).
// An entry with `stop` set empties ExtCode, so later entries cannot match.
struct ExtKeyEntry {
  int code;
  const char* name;
  bool (*applies)(const App& app);
  void (*run)(App& app);
  bool stop;
};

std::span<const CharKeyEntry> SingleCharKeys();
std::span<const CharKeyEntry> ControlKeys();
std::span<const ExtKeyEntry> ExtendedKeys();

}  // namespace zolt
