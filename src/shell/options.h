// The command line: the batch options, which need no terminal, or the editor. With the
// editor, any argument that is no option of the program and does not look like one is
// ignored, as the main game program may pass some; with a batch option every argument
// must be one of its own. One that begins with -- and is not an option of the program,
// options that make no sense together, and a missing or extra operand are a usage
// error.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "inspect/table_reader.h"

namespace vrxu {

enum class Action { kEdit, kHelp, kVersion, kCheck, kList, kImport, kSlots };

struct Options {
  Action action = Action::kEdit;
  // -C DIR: the folders to go to first, one after the other (each from the one before),
  // as make and git take them; the last is the game folder.
  std::vector<std::string> folders;
  bool all = false;                    // --list --all: the free slots too
  bool csv = false;                    // --list --csv: the table as CSV, for spreadsheets
  bool dryRun = false;                 // --import --dry-run: nothing written
  bool add = false;                    // --import --add: every row a new puzzle
  std::optional<Separator> separator;  // --import --separator tab|comma|semicolon
  std::string importFile;              // --import FILE; "-" is standard input
  int slots = 0;                       // --slots N
  int changeFrom = 0;                  // --change N: the editor starts in the change run at slot N
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options of `arguments` (the program's name left out). Throws UsageError with a
// line that says what is wrong.
Options parseOptions(const std::vector<std::string>& arguments);

}  // namespace vrxu
