// The one error handler. Every failing file, link and display operation
// hands its error number here; the handler records it in LastError, prints
// its notice at row 2, column 60 and answers whether to repeat the failed
// operation or skip it. A number it does not know takes the crash exit,
// which never returns.
#pragma once

#include "core/app.h"

namespace zolt {

enum class ErrorAction { Repeat, Skip };

ErrorAction ErrorHandler(App& app, int number);

// A short notice at row 2, column 60, over whatever notice stood there
// before (the columns up to 80 are blanked first). The cursor stays after
// the text. ClearNotice blanks the place.
void ShowNotice(App& app, const std::string& text);
void ClearNotice(App& app);

// Closes all files and ports, tells the operator, waits for Enter and ends
// the program with a non-zero status.
[[noreturn]] void CrashExit(App& app, int number);

}  // namespace zolt
