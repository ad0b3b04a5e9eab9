// The command line: the batch options, which need no terminal, or the editor. Any
// argument that is no option of the program and does not look like one is ignored,
// as the main game program may pass some; one that begins with -- and is not an option
// of the program, or options that make no sense together, are a usage error.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vrxu {

enum class Action { kEdit, kHelp, kVersion, kCheck, kList, kImport };

struct Options {
  Action action = Action::kEdit;
  bool all = false;        // --list --all: the free slots too
  bool dryRun = false;     // --import --dry-run: nothing written
  std::string importFile;  // --import FILE; "-" is standard input
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The options of `arguments` (the program's name left out). Throws UsageError with a
// line that says what is wrong.
Options parseOptions(const std::vector<std::string>& arguments);

}  // namespace vrxu
