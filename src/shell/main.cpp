// The editor's entry point: the batch options (--check, --list, --import, --slots,
// --help, --version), which need no terminal, or the editor itself, which takes over the
// terminal and hands over to the main game program. Any argument that is no option
// and does not look like one is ignored, as the main game program may pass some.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "console/console.h"
#include "inspect/check.h"
#include "inspect/import.h"
#include "inspect/list.h"
#include "inspect/slots.h"
#include "inspect/statuses.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "records/file_lock.h"
#include "records/file_system.h"
#include "shell/editor.h"
#include "shell/handover.h"
#include "shell/options.h"
#include "shell/stdio_buffer.h"
#include "terminal/curses_terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: vrxu [-C DIR] [--change N | --check | --list [--all] [--csv] |\n"
    "            --import FILE [--add] [--separator tab|comma|semicolon] [--dry-run] |\n"
    "            --slots N | --help | --version]\n"
    "\n"
    "The user-puzzle editor of VERBISCAPE. Start it in the game folder: it reads\n"
    "USED.DAT, edits the puzzles in ZAZADE.DAT, shows the help text VRXHU.DAT and,\n"
    "when you leave it with X, rewrites USED.DAT and starts VRX.EXE. Before a run, a\n"
    "clear-all, an import or --slots changes ZAZADE.DAT, the file as it was is kept\n"
    "as ZAZADE.BAK.\n"
    "\n"
    "  -C DIR         the game folder is DIR (as if vrxu were started there), with\n"
    "                 the editor and with every option\n"
    "  --check        check the three files of the game folder and print what the\n"
    "                 next run would refuse, change or drop, one line each\n"
    "                 (FILE:LINE: error: what, or warning: or note:)\n"
    "  --list         list the filled puzzles as a table in UTF-8, one a line, the\n"
    "                 fields separated by tabs: number, line 1, line 2, line 3,\n"
    "                 clue, response\n"
    "  --all          with --list: the free slots too\n"
    "  --csv          with --list: the table as CSV, for spreadsheets\n"
    "  --import FILE  put the puzzles of a table into ZAZADE.DAT (- for standard\n"
    "                 input), separated by tabs, commas or semicolons as a\n"
    "                 spreadsheet writes them, in UTF-8: a row with a number\n"
    "                 replaces that slot, one without takes the next free slot, one\n"
    "                 with three empty lines frees its slot; all or nothing\n"
    "  --add          with --import: every row is a new puzzle in the next free\n"
    "                 slot, whatever its number; a puzzle already there is skipped\n"
    "  --separator S  with --import: the fields are separated by S (tab, comma or\n"
    "                 semicolon), not as the table's first line shows\n"
    "  --dry-run      with --import: say what it would do with each row, and write\n"
    "                 nothing\n"
    "  --slots N      set the slot count, from 0 to 16383: slots added are free,\n"
    "                 slots dropped must be free\n"
    "  --change N     start the editor in the change run at slot N (the filled\n"
    "                 slots before it are passed over as they are)\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "Example: vrxu --list --all > puzzles.txt, edit it, then vrxu --import puzzles.txt\n"
    "\n"
    "None of them needs a terminal; only --import and --slots change files. Status: 0\n"
    "done or nothing found; 1 findings, a record that cannot be read, or a refusal\n"
    "(another editor in the folder); 2 usage, a file that cannot be read at all, or\n"
    "output that cannot be written. With the editor, any other argument is ignored.\n";

// The largest table that can be sound: 16,383 rows of the longest fields (nine
// characters of three bytes a line, forty a text, all in quotes) take under 6 MiB;
// the rest is room for comments and blank lines.
constexpr std::size_t kLargestTable = std::size_t{16} << 20;

// The bytes of the table to import: the file, or standard input for "-". Nothing, with
// `why` and its status, when it cannot be read, or is larger than any sound table.
std::optional<std::string> readTable(const std::string& name, std::string& why, int& status) {
  const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  status = vrxu::kStatusUsageOrIoError;
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    why = "larger than 16 MiB, more than any table of 16,383 puzzles holds";
    status = vrxu::kStatusFindingsOrRefusal;
  };
  std::string bytes;
  struct stat info;
  bool read = true;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::size_t>(info.st_size) > kLargestTable) {
      tooLarge();
      read = false;
    } else {
      bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    }
  }
  // Read straight into the bytes, their room grown only when it is full: a file's size
  // and one byte more at once (the read that finds its end).
  std::size_t size = 0;
  while (read) {
    if (size == bytes.size()) bytes.resize(std::max(bytes.capacity(), size + 64 * 1024));
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) why = std::strerror(errno);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
    if (size > kLargestTable) {  // standard input, a device, a pipe: up to there
      tooLarge();
      break;
    }
  }
  bytes.resize(size);
  if (fd != STDIN_FILENO) ::close(fd);
  if (!why.empty()) return std::nullopt;
  return bytes;
}

// A batch option, to its status. What it writes is written out and checked: output
// that cannot be written is a failure (a closed pipe ends the program quietly, as
// SIGPIPE does by default).
// What a killed editor or import left in the game folder, removed where no one holds
// the folder now; nothing is said when it cannot be (the next start tries again).
void tidyTheGameFolder(vrxu::FileSystem& fs) {
  try {
    const vrxu::FileLock folder = vrxu::takeGameFolder(fs);
    vrxu::removeWhatAKilledEditorLeft(fs);
  } catch (const vrxu::FolderInUse&) {
  } catch (const vrxu::FatalError&) {
  }
}

int runBatch(const vrxu::Options& options) {
  vrxu::SystemFileSystem fs;
  if (options.action == vrxu::Action::kCheck || options.action == vrxu::Action::kList) {
    tidyTheGameFolder(fs);
  }
  vrxu::StdioBuffer outBuffer(stdout);
  vrxu::StdioBuffer errBuffer(stderr);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  int status = vrxu::kStatusDone;
  try {
    switch (options.action) {
      case vrxu::Action::kHelp:
        out << kUsage;
        break;
      case vrxu::Action::kVersion:
        out << "vrxu " << VRXU_VERSION << '\n';
        break;
      case vrxu::Action::kCheck:
        status = vrxu::checkGameFolder(fs, out, err);
        break;
      case vrxu::Action::kList:
        status = vrxu::listPuzzles(
            fs, options.all, options.csv ? vrxu::ListForm::kCsv : vrxu::ListForm::kTabs, out, err);
        break;
      case vrxu::Action::kSlots:
        status = vrxu::setSlotCount(fs, options.slots, out, err);
        break;
      case vrxu::Action::kImport: {
        std::string why;
        int unreadable = 0;
        const std::optional<std::string> table = readTable(options.importFile, why, unreadable);
        if (!table) {
          std::fprintf(stderr, "vrxu: %s: %s\n", options.importFile.c_str(), why.c_str());
          return unreadable;
        }
        vrxu::ImportRequest request;
        request.table = *table;
        request.tableName = options.importFile == "-" ? "(standard input)" : options.importFile;
        request.separator = options.separator;
        request.add = options.add;
        request.dryRun = options.dryRun;
        status = vrxu::importPuzzles(fs, request, out, err);
        break;
      }
      case vrxu::Action::kEdit:
        break;
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vrxu: %s\n", vrxu::messages::kOutOfMemory);
    return vrxu::kStatusUsageOrIoError;
  }
  out.flush();
  if (const int error = outBuffer.finish(); error != 0) {
    std::fprintf(stderr, "vrxu: write error: %s\n", std::strerror(error));
    return vrxu::kStatusUsageOrIoError;
  }
  return status;
}

// The editor in the terminal, to its end. Returns the exit status, or nothing when the
// main game program `program` is to start.
std::optional<int> editInTheTerminal(vrxu::FileSystem& fs, int changeFrom, std::string& program) {
  std::unique_ptr<vrxu::CursesTerminal> terminal;
  try {
    terminal = std::make_unique<vrxu::CursesTerminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrxu: %s\n", e.what());
    return 1;
  }
  vrxu::Console console(*terminal);
  vrxu::EditorEnd end;
  try {
    end = vrxu::runEditor(console, fs, changeFrom);
  } catch (const std::exception& e) {
    end = {1, {}, std::string("vrxu: ") + e.what()};
  }
  terminal->restore();
  if (!end.errorLine.empty()) std::fprintf(stderr, "%s\n", end.errorLine.c_str());
  if (end.program.empty()) return end.status;
  // A signal that came after the editor's last look is still noted: start nothing.
  if (const int signal = terminal->pendingSignal(); signal != 0) return 128 + signal;
  program = end.program;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the character type follows the environment: the terminal's character set.
  // Numbers and the files' bytes never follow the locale.
  std::setlocale(LC_CTYPE, "");
  vrxu::Options options;
  try {
    options = vrxu::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vrxu::UsageError& error) {
    std::fprintf(stderr, "vrxu: %s\nTry 'vrxu --help'.\n", error.what());
    return vrxu::kStatusUsageOrIoError;
  }
  // -C: as if started in the game folder, before any file is looked at.
  for (const std::string& folder : options.folders) {
    if (::chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "vrxu: -C %s: %s\n", folder.c_str(), std::strerror(errno));
      return vrxu::kStatusUsageOrIoError;
    }
  }
  if (options.action != vrxu::Action::kEdit) return runBatch(options);

  vrxu::SystemFileSystem fs;
  // --change N names a slot of this game (a game state that cannot be read is the
  // editor's to report).
  if (options.changeFrom > 0) {
    try {
      const int slots = vrxu::loadGameState(fs).slotCount.slots();
      if (options.changeFrom > slots) {
        std::fprintf(stderr,
                     "vrxu: --change needs the number of a slot, from 1 to %d, the slot "
                     "count\nTry 'vrxu --help'.\n",
                     slots);
        return vrxu::kStatusUsageOrIoError;
      }
    } catch (const vrxu::FatalError&) {
    }
  }
  std::string program;
  std::optional<int> status;
  try {
    // The game folder first, for the editor's whole life: two editors would each write
    // back the game state they read at their start over the other's, and a second one
    // says why before it draws anything. It is given up before the main game program
    // starts.
    const vrxu::FileLock folder = vrxu::takeGameFolder(fs);
    status = editInTheTerminal(fs, options.changeFrom, program);
  } catch (const vrxu::FolderInUse& e) {
    std::fprintf(stderr, "vrxu: %s\n", e.what());
    return 1;
  } catch (const vrxu::FatalError& e) {
    std::fprintf(stderr, "%s\n", vrxu::errorLine(e).c_str());
    return 1;
  }
  if (status) return *status;
  return vrxu::startGameProgram(program);
}
