// The command keys: one table of small entries, each naming the command it
// runs. DispatchKeyText (core/mainloop.cpp) reads nothing but this table.
// Entries are tested stage by stage, and within a stage in the table's
// order, as the original tested its keys one after another. A test compares
// the key as it stands at that moment, so a command that leaves a one-key
// answer in WorkText can set off a later entry.
#pragma once

#include <span>
#include <string>

#include "core/app.h"

namespace zolt {

// The stages of one key's dispatch, in the order they come.
enum class KeyStage {
  // A click on the page (platform/keys.h): code 'M' for a click, 'D' for a
  // double click. The click's key text stands in WorkText until its entry
  // takes it; nothing else is tested for a click.
  kPointer,
  // The carriage return, before the key is upper-cased (the Enter actions).
  kEnter,
  // Single characters, after upper-casing.
  kChar,
  // Control characters 1 to 31.
  kControl,
  // Two-character keys, by their second character after upper-casing (the
  // scan code; platform/keys.h names them).
  kExtended,
};

// What a run entry leaves to the rest of the dispatch.
enum class KeyFlow {
  kGoOn,    // later entries of the stage may match the key too
  kStop,    // later entries of the stage cannot match (ExtCode emptied)
  kReturn,  // the dispatch ends here: a station stays hooked off the map
};

struct KeyEntry {
  KeyStage stage;
  int code;  // the character, or the scan code of an extended key
  const char* name;
  // Narrows the entry to a screen or a condition (nullptr: always).
  bool (*applies)(const App& app);
  void (*run)(App& app);
  KeyFlow flow;
};

// Every key the program answers outside its prompts.
std::span<const KeyEntry> KeyTable();

}  // namespace zolt
