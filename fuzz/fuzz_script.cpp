// Any bytes read as a scenario script give commands or a clear error with a
// line number, and the reader always reaches the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zolt::ScriptReader reader(text);
  zolt::ScriptCommand command;
  zolt::ScriptError error;
  int last_line = 0;
  for (;;) {
    const auto result = reader.Next(&command, &error);
    if (result == zolt::ScriptReader::Result::End) break;
    if (result == zolt::ScriptReader::Result::Error) {
      if (error.line <= last_line || error.message.empty()) std::abort();
      break;
    }
    // Every command is on a later line than the one before.
    if (command.line <= last_line) std::abort();
    last_line = command.line;
    if (command.verb == zolt::ScriptVerb::Key && command.items.empty()) std::abort();
  }
  if (reader.Next(&command, &error) != zolt::ScriptReader::Result::End) std::abort();
  return 0;
}
