#include "console/fatal_report.h"

namespace vrxu {

void showFatalReport(Console& console, const FatalError& error) {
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
  while (!console.pollKey().empty()) {
  }
  console.waitKey();
  console.writeLine("");
}

std::string fatalErrorLine(const FatalError& error) {
  std::string line = "vrxu: ";
  if (!error.fileName().empty()) line += error.fileName() + ": ";
  return line + error.message();
}

}  // namespace vrxu
