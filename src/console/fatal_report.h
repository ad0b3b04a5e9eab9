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

}  // namespace vrxu
