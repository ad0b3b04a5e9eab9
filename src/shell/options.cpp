/*
 * Turns the argument list into one Options value in a single left-to-right pass, then checks the
 * combination as a whole. During the pass an action option claims the action, an option with a
 * value may consume the argument after it, and what matches no option is set aside as an operand.
 * Modifiers such as --all are only recorded at first, since the action they belong to may come
 * later. A refusal is thrown as UsageError, so no half-filled Options reaches the caller.
 */
#include "shell/options.h"

#include "puzzles/slot_count.h"

namespace vrxu {

namespace {

struct Named {
  const char* name;
  Action action;
};

// Order matters for Action::kHelp: nameOf returns the first match, so messages say --help even
// when -h was typed. The entries for --import and --slots serve those messages only, as the parse
// loop handles both options before it searches this table.
constexpr Named kActions[] = {
    {"--help", Action::kHelp},   {"-h", Action::kHelp},     {"--version", Action::kVersion},
    {"--check", Action::kCheck}, {"--list", Action::kList}, {"--import", Action::kImport},
    {"--slots", Action::kSlots},
};

const char* nameOf(Action action) {
  for (const Named& named : kActions) {
    if (named.action == action) return named.name;
  }
  // Action::kEdit has no option of its own and ends here.
  return "";
}

// The slot count --slots names: a whole number from 0 to 16,383.
int slotCountNamed(const std::string& text) {
  const auto refused = [] {
    return UsageError("--slots needs a whole number from 0 to " + std::to_string(kMaxSlots));
  };
  // Five characters at most keep the value at 99999 or below, so the int cannot overflow. Leading
  // zeros count towards the five: 00020 is taken as 20, 000020 is refused.
  if (text.empty() || text.size() > 5) throw refused();
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw refused();
    value = value * 10 + (c - '0');
  }
  if (value > kMaxSlots) throw refused();
  return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool importGiven = false;
  std::vector<std::string> operands;  // arguments that are no option
  // Claims the action for the whole command line. Repeating the same action is accepted, as in -h
  // --help; a different second one is refused, with the earlier one named first.
  auto take = [&](Action action) {
    if (options.action != Action::kEdit && options.action != action) {
      throw UsageError(std::string(nameOf(options.action)) + " and " + nameOf(action) +
                       " cannot be given together");
    }
    options.action = action;
  };
  // The value of an option that takes one: "--name value" or "--name=value".
  std::size_t i = 0;
  // Call it only after `is` has matched, since the substr relies on an = right after the name. In
  // the two-argument form it advances the loop's own index, so the value is never parsed as an
  // option: --import --list reads a table named --list. The = form may return an empty string,
  // which each caller must deal with.
  auto valueOf = [&](const std::string& name, const std::string& argument,
                     const std::string& needs) {
    if (argument == name) {
      if (i + 1 == arguments.size()) throw UsageError(name + " needs " + needs);
      return arguments[++i];
    }
    return argument.substr(name.size() + 1);
  };
  auto is = [](const std::string& argument, const std::string& name) {
    return argument == name || argument.starts_with(name + "=");
  };
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--all") {
      options.all = true;
    } else if (argument == "--csv") {
      options.csv = true;
    } else if (argument == "--dry-run") {
      options.dryRun = true;
    } else if (argument == "--add") {
      options.add = true;
    } else if (argument == "-C" || (argument.starts_with("-C") && argument.size() > 2)) {
      // The folder is the next argument or the rest of this one: -C game and -Cgame mean the same.
      // A missing or empty folder ends up as the empty string and is refused below.
      const std::string folder =
          argument == "-C" ? (i + 1 < arguments.size() ? arguments[++i] : "") : argument.substr(2);
      if (folder.empty()) throw UsageError("-C needs the game folder");
      options.folders.push_back(folder);
    } else if (is(argument, "--separator")) {
      const std::string name = valueOf("--separator", argument, "tab, comma or semicolon");
      options.separator = separatorNamed(name);
      if (!options.separator) {
        throw UsageError("--separator needs tab, comma or semicolon, not \"" + name + "\"");
      }
    } else if (is(argument, "--slots")) {
      // Claimed before the value is read, so a clash with an earlier action is reported ahead of a
      // missing or bad number.
      take(Action::kSlots);
      options.slots = slotCountNamed(
          valueOf("--slots", argument, "a whole number from 0 to " + std::to_string(kMaxSlots)));
    } else if (is(argument, "--change")) {
      const std::string slot = valueOf("--change", argument, "the number of a slot");
      options.changeFrom = 0;
      for (const char c : slot) {
        // The size test comes before the multiplication, so the value being multiplied is at most
        // 16383 and the result at most 163839, however many digits follow. For 99999999999 the
        // value reaches 99999 after five digits and the sixth turns it into -1.
        if (c < '0' || c > '9' || options.changeFrom > kMaxSlots) {
          options.changeFrom = -1;
          break;
        }
        options.changeFrom = options.changeFrom * 10 + (c - '0');
      }
      // This checks against the largest possible count only; main compares the number with the
      // slot count of the game once it is in the game folder.
      if (slot.empty() || options.changeFrom < 1 || options.changeFrom > kMaxSlots) {
        throw UsageError("--change needs the number of a slot, from 1 to the slot count");
      }
    } else if (is(argument, "--import")) {
      take(Action::kImport);
      const std::string file =
          valueOf("--import", argument, "the file of the table (- for standard input)");
      // Naming the same file twice is accepted. The flag is needed because importFile starts out
      // empty, and the first file would otherwise count as a second, different one.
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
      // Arguments with a single dash, such as -x, pass here and become operands, because whether
      // they are allowed depends on the final action.
      if (!known && argument.starts_with("--")) {
        throw UsageError("unknown option " + argument);
      }
      if (!known) operands.push_back(argument);
    }
  }
  // Run after the loop so that the order of options is free: --all --list is as good as --list
  // --all.
  const auto goesWith = [&](bool given, const char* name, Action action) {
    if (given && options.action != action) {
      throw UsageError(std::string(name) + " goes with " + nameOf(action));
    }
  };
  goesWith(options.all, "--all", Action::kList);
  goesWith(options.csv, "--csv", Action::kList);
  goesWith(options.dryRun, "--dry-run", Action::kImport);
  goesWith(options.add, "--add", Action::kImport);
  goesWith(options.separator.has_value(), "--separator", Action::kImport);
  // Zero can only mean that --change was not given, since the loop refuses 0 as a slot number.
  if (options.changeFrom != 0 && options.action != Action::kEdit) {
    throw UsageError(std::string("--change and ") + nameOf(options.action) +
                     " cannot be given together");
  }
  // The editor ignores what the main game program may pass; a batch option takes no
  // operand of its own.
  if (options.action != Action::kEdit && !operands.empty()) {
    // Only the first operand is reported, worded as an option if it begins with a dash.
    const std::string& extra = operands.front();
    throw UsageError((extra.starts_with("-") ? "unknown option " : "unexpected argument ") + extra +
                     " (" + nameOf(options.action) + " takes " +
                     (options.action == Action::kImport ? "one file" : "no other argument") + ")");
  }
  return options;
}

}  // namespace vrxu
