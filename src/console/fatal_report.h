// The fatal error report: how a FatalError ends the program. It writes the message,
// the module name and the code location at the cursor and, when a person is at the
// terminal, waits for a key; in a window of 24 rows it stays within them. Restoring
// the terminal and the exit status are main()'s.
#pragma once

#include <string>

#include "base/fatal_error.h"
#include "console/console.h"

namespace vrxu {

inline constexpr int kReportPauseMs = 500;

void showFatalReport(Console& console, const FatalError& error);

// The line for standard error once the terminal is restored: the program, the file
// (when there is one) with the line of the record that could not be read, the message
// and what the screen leaves out (the cause as the system gave it, the value that was
// wrong): "vrxu: ZAZADE.DAT:20: Input past end of file".
std::string fatalErrorLine(const FatalError& error);

}  // namespace vrxu
