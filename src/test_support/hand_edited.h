// Test helper: files as players and other tools leave them, each with what --check
// says of it, and --check run over the current folder; for the check's own tests and
// for the tests that hold its forecasts against what the runs do.
#pragma once

#include <string>
#include <vector>

namespace vrxu::testing {

using Lines = std::vector<std::string>;

extern const std::string kGoodState;  // USED.DAT with 3 slots
extern const std::string kGood;       // a filled record of slot 1
extern const std::string kFree2;      // free records of slots 2 and 3
extern const std::string kFree3;
extern const std::string kHelp;  // a help text of one line

struct HandEdited {
  const char* what;
  std::string used;
  std::string puzzles;
  std::string help;
  Lines lines;  // what --check prints, before its count
};
const std::vector<HandEdited>& handEditedFiles();

// --check over the current folder: its lines on standard output, what it wrote on
// standard error, its status.
struct Checked {
  Lines lines;
  std::string err;
  int status;
};
Checked checkFolder();

}  // namespace vrxu::testing
