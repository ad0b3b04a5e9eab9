/*
 * Reads the arguments once from left to right, then checks the modifiers against the action
 * chosen. --all and --dry-run are only noted on the way, so they may stand before or after the
 * option they belong to. The table of options serves both to recognise an action and to name it in
 * messages.
 */
#include "shell/options.h"

namespace vrxu {

namespace {

struct Named {
  const char* name;
  Action action;
};

// nameOf returns the first match, so --help must stay ahead of -h for messages to use the long
// name.
constexpr Named kActions[] = {
    {"--help", Action::kHelp},   {"-h", Action::kHelp},     {"--version", Action::kVersion},
    {"--check", Action::kCheck}, {"--list", Action::kList}, {"--import", Action::kImport},
};

const char* nameOf(Action action) {
  for (const Named& named : kActions) {
    if (named.action == action) return named.name;
  }
  return "";
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool importGiven = false;
  // kEdit doubles as "nothing chosen yet". Repeating an action is allowed, as in -h --help.
  auto take = [&](Action action) {
    if (options.action != Action::kEdit && options.action != action) {
      throw UsageError(std::string(nameOf(options.action)) + " and " + nameOf(action) +
                       " cannot be given together");
    }
    options.action = action;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--all") {
      options.all = true;
    } else if (argument == "--dry-run") {
      options.dryRun = true;
    } else if (argument == "--import" || argument.starts_with("--import=")) {
      take(Action::kImport);
      std::string file;
      if (argument == "--import") {
        if (i + 1 == arguments.size()) {
          throw UsageError("--import needs the file of the table (- for standard input)");
        }
        // Takes the next argument whatever it looks like: --import --list means a file named
        // --list.
        file = arguments[++i];
      } else {
        file = argument.substr(std::string("--import=").size());
      }
      // Naming the same file twice passes; a second, different one does not.
      if (file.empty() || (importGiven && file != options.importFile)) {
        throw UsageError("--import needs one file of the table (- for standard input)");
      }
      options.importFile = file;
      importGiven = true;
    } else {
      bool known = false;
      for (const Named& named : kActions) {
        if (argument == named.name) {
          take(named.action);
          known = true;
        }
      }
      if (!known && argument.starts_with("--")) {
        throw UsageError("unknown option " + argument);
      }
      // Anything else is the main game program's, and ignored.
    }
  }
  if (options.all && options.action != Action::kList) throw UsageError("--all goes with --list");
  if (options.dryRun && options.action != Action::kImport) {
    throw UsageError("--dry-run goes with --import");
  }
  return options;
}

}  // namespace vrxu
