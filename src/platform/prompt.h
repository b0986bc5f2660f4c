// Questions and line reads at the text cursor, as INPUT and LINE INPUT gave
// them: the prompt, the typed keys echoed, Backspace to edit, Enter to end.
// While a prompt waits nothing else runs, but the window still repaints and
// the simulated clock still moves.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace zolt {

// Prints the prompt and "? ", reads one answer without leading and trailing
// blanks. An answer with a comma is refused with "?Redo from start" and the
// question is asked again.
std::string AskQuestion(Platform& pf, const std::string& prompt);
// The same, where Escape gives up the question: nullopt then.
std::optional<std::string> AskQuestionOrEscape(Platform& pf, const std::string& prompt);
// Prints the prompt as it stands and reads everything typed up to Enter.
std::string ReadWholeLine(Platform& pf, const std::string& prompt);
// Waits for one key and returns it.
std::string WaitForKey(Platform& pf);
// Waits for one key, at most `seconds`; "" when none came.
std::string WaitForKeyFor(Platform& pf, double seconds);

}  // namespace zolt
