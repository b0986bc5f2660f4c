// The verbs of the scenario script: one table of small entries, each with
// its word, how its line is read, when it may come and the function that
// carries it out. ScriptReader reads every line through its verb's entry,
// and HeadlessPlatform carries every command out through it; a verb's whole
// definition is its entry and the two functions it names, side by side in
// script_verbs.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/headless/script.h"

namespace zolt {

class HeadlessPlatform;

// Blanks between the words of a script line: spaces and tabs.
inline bool IsScriptBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view TrimScriptBlanks(std::string_view s);

// A script line split at its command word.
struct ScriptLine {
  std::string_view word;
  std::string_view rest;      // what follows the word, without the blanks between
  std::string_view args;      // rest without blanks at either end
  std::string_view verbatim;  // everything after the one blank that follows the word
};

enum class ScriptWhen {
  kBeforeStart,  // sets up the run: refused once the program has started
  kAnyTime,
  kStart,  // start itself
};

struct ScriptVerbEntry {
  ScriptVerb verb;
  std::string_view word;
  // Reads the line into `command` (its verb and line number already set,
  // the rest as a fresh command has it); false, with the message, for a
  // malformed line. `reader` gives the lines that follow the command's own
  // (file).
  bool (*read)(const ScriptLine& line, ScriptReader& reader, ScriptCommand* command, std::string* error);
  ScriptWhen when;
  // Carries the command out; false, with the platform's Failure() set,
  // when it cannot.
  bool (*run)(HeadlessPlatform& platform, const ScriptCommand& command);
};

// Every verb, in the order of ScriptVerb. A word of more than one entry
// (gps) is read as the first of them that reads the line.
std::span<const ScriptVerbEntry> ScriptVerbs();
const ScriptVerbEntry& ScriptVerbOf(ScriptVerb verb);

}  // namespace zolt
