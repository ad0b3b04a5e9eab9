// The editor's entry point: the batch options (--check, --list, --import, --help,
// --version), which need no terminal, or the editor itself, which takes over the
// terminal and hands over to the main game program. Any argument that is no option
// and does not look like one is ignored, as the main game program may pass some.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "inspect/statuses.h"
#include "puzzles/game_folder.h"
#include "records/file_lock.h"
#include "records/file_system.h"
#include "shell/editor.h"
#include "shell/handover.h"
#include "shell/options.h"
#include "shell/stdio_buffer.h"
#include "terminal/curses_terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: vrxu [--check | --list [--all] | --import FILE [--dry-run] | --help | --version]\n"
    "\n"
    "The user-puzzle editor of VERBISCAPE. Start it in the game folder: it reads\n"
    "USED.DAT, edits the puzzles in ZAZADE.DAT, shows the help text VRXHU.DAT and,\n"
    "when you leave it with X, rewrites USED.DAT and starts VRX.EXE. Before a run, a\n"
    "clear-all or an import changes ZAZADE.DAT, the file as it was is kept as\n"
    "ZAZADE.BAK.\n"
    "\n"
    "  --check        check the three files of the current folder and print what the\n"
    "                 next run would refuse, change or drop, one line each\n"
    "                 (FILE:LINE: error: what, or warning: or note:)\n"
    "  --list         list the filled puzzles as a table, one a line, the fields\n"
    "                 separated by tabs: number, line 1, line 2, line 3, clue,\n"
    "                 response\n"
    "  --all          with --list: the free slots too\n"
    "  --import FILE  put the puzzles of a table as --list writes it into ZAZADE.DAT\n"
    "                 (- for standard input): a row with a number replaces that\n"
    "                 slot, one without takes the next free slot, one with three\n"
    "                 empty lines frees its slot; all or nothing\n"
    "  --dry-run      with --import: say what it would do, and write nothing\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "Example: vrxu --list --all > puzzles.txt, edit it, then vrxu --import puzzles.txt\n"
    "\n"
    "None of them needs a terminal; only --import changes a file. Status: 0 done or\n"
    "nothing found; 1 findings, a record that cannot be read, or a refusal (another\n"
    "editor in the folder); 2 usage, a file that cannot be read at all, or output\n"
    "that cannot be written. Any other argument is ignored.\n";

// The character set of the terminal, as main took it from the environment: the
// listing writes in it, an import reads in it.
vrxu::Charset terminalCharset() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? vrxu::Charset::kUtf8
                                                         : vrxu::Charset::kLocale;
}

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
      bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
  }
  char buffer[64 * 1024];
  while (read) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) why = std::strerror(errno);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kLargestTable) {  // standard input, a device, a pipe: up to there
      tooLarge();
      break;
    }
  }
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
        status = vrxu::listPuzzles(fs, options.all, terminalCharset(), out, err);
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
        request.charset = terminalCharset();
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
std::optional<int> editInTheTerminal(vrxu::FileSystem& fs, std::string& program) {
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
    end = vrxu::runEditor(console, fs);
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
    std::fprintf(stderr, "vrxu: %s\n%s", error.what(), kUsage);
    return vrxu::kStatusUsageOrIoError;
  }
  if (options.action != vrxu::Action::kEdit) return runBatch(options);

  vrxu::SystemFileSystem fs;
  std::string program;
  std::optional<int> status;
  try {
    // The game folder first, for the editor's whole life: two editors would each write
    // back the game state they read at their start over the other's, and a second one
    // says why before it draws anything. It is given up before the main game program
    // starts.
    const vrxu::FileLock folder = vrxu::takeGameFolder(fs);
    status = editInTheTerminal(fs, program);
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
