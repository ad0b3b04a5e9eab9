// The editor's entry point: takes over the terminal, runs the editor and hands over
// to the main game program. Only --help, --version, --check and --list (with or
// without --all) are understood, given alone; every other argument is ignored, as
// the main game program may pass some.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "console/console.h"
#include "inspect/check.h"
#include "inspect/list.h"
#include "records/file_lock.h"
#include "records/file_system.h"
#include "shell/editor.h"
#include "shell/handover.h"
#include "terminal/curses_terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: vrxu [--check | --list [--all] | --help | --version]\n"
    "\n"
    "The user-puzzle editor of VERBISCAPE. Start it in the game folder: it reads\n"
    "USED.DAT, edits the puzzles in ZAZADE.DAT, shows the help text VRXHU.DAT and,\n"
    "when you leave it with X, rewrites USED.DAT and starts VRX.EXE. Before a run or\n"
    "a clear-all changes ZAZADE.DAT, the file as it was is kept as ZAZADE.BAK.\n"
    "\n"
    "  --check      check the three files of the current folder and print what the\n"
    "               next run would refuse, change or drop, one line each\n"
    "               (FILE:LINE: what); status 0: nothing, 1: something, 2: a file\n"
    "               is missing or unreadable\n"
    "  --list       list the filled puzzles, tab-separated: number, three lines,\n"
    "               clue, response\n"
    "  --all        with --list: the free slots too\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "None of them needs a terminal or changes a file. Any other argument is ignored.\n";

// The character set the listing writes in: the terminal's, from the environment.
vrxu::Charset terminalCharset() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? vrxu::Charset::kUtf8
                                                         : vrxu::Charset::kLocale;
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
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vrxu %s\n", VRXU_VERSION);
    return 0;
  }
  const std::vector<std::string> options(argv + 1, argv + argc);
  if (options == std::vector<std::string>{"--check"}) {
    vrxu::SystemFileSystem fs;
    return vrxu::checkGameFolder(fs, std::cout);
  }
  if (options == std::vector<std::string>{"--list"} ||
      options == std::vector<std::string>{"--list", "--all"} ||
      options == std::vector<std::string>{"--all", "--list"}) {
    vrxu::SystemFileSystem fs;
    return vrxu::listPuzzles(fs, options.size() == 2, terminalCharset(), std::cout, std::cerr);
  }

  vrxu::SystemFileSystem fs;
  std::string program;
  std::optional<int> status;
  try {
    // The game folder first, for the editor's whole life: a second editor says why
    // before it draws anything. It is given up before the main game program starts.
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
