#include "console/fatal_report.h"

namespace vrxu {

void showFatalReport(Console& console, const FatalError& error) {
  // The report goes where the window shows it: in a window of 24 rows (the usual 80 x
  // 24), it breaks its lines within them, so that it is seen and a key ends it.
  const int rows = console.terminal().rows();
  if (rows == kRows - 1) console.keepWithinRows(rows);
  std::string module = "VRXU";
  module.resize(8, ' ');
  console.writeLine("");
  console.writeLine(error.message() + " in " + "module " + module + " at address " +
                    error.where().text());
  Terminal& terminal = console.terminal();
  if (!terminal.interactive()) {
    console.show();
    return;
  }
  console.writeLine("");
  console.writeText("Hit any key to return to system");
  console.show();
  terminal.pause(kReportPauseMs);
  console.discardTypeAhead();
  console.waitKey();
  console.writeLine("");
}

}  // namespace vrxu
