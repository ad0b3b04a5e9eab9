#include "console/fatal_report.h"

#include <cstdio>
#include <cstring>

namespace vrxu {

CodeLocation CodeLocation::here(const char* file, int line) {
  const char* slash = std::strrchr(file, '/');
  const char* name = slash != nullptr ? slash + 1 : file;
  std::uint32_t hash = 2166136261u;  // FNV-1a of the file's own name
  for (const char* p = name; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  return {static_cast<std::uint16_t>(hash ^ (hash >> 16)), static_cast<std::uint16_t>(line)};
}

std::string CodeLocation::text() const {
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", segment, offset);
  return buffer;
}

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
