// The one-way order of the folders of src/, and the checker that holds every
// #include "..." of a source tree to it. docs/ARCHITECTURE.md explains the
// order; kIncludeOrder below is the one place it is written down.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zolt::layout {

// From the ground up: a folder may include its own files and those of the
// folders on the levels below its own, never a folder on its own level or
// above it.
using IncludeOrder = std::vector<std::vector<std::string>>;

inline const IncludeOrder kIncludeOrder = {
    {"text"},
    {"tnc2"},
    {"platform/links"},
    {"platform"},
    {"platform/desktop", "platform/headless"},
    {"core"},
    {"tnc"},
    {"screens"},
    {"plot"},
    {"files"},
    {"stations"},
    {"transmit"},
    {"messages"},
    {"map", "receive"},
    {"entry"},
    {"program"},
};

struct Violation {
  enum class Kind {
    Above,     // the included folder stands above the file's own
    Beside,    // ... on the same level
    Unplaced,  // the included folder, or the file's own, has no place
  };
  Kind kind = Kind::Above;
  std::string file;     // relative to the tree's root, e.g. "receive/parser.cpp"
  std::string include;  // as written, e.g. "program/startup.h"
  std::string from;     // the file's folder
  std::string to;       // the included file's folder
  std::string Text() const;
};

// Every .h and .cpp file under `root`, each #include "..." of it checked
// against `order`. A file or an include in a folder the order does not name
// is a violation too (`to` or `from` then says so), so that a new folder
// has to be given its place.
std::vector<Violation> CheckIncludeOrder(const std::filesystem::path& root, const IncludeOrder& order);

// The folders under `root` that hold .h or .cpp files, e.g. "platform/links".
std::vector<std::string> SourceFolders(const std::filesystem::path& root);

}  // namespace zolt::layout
