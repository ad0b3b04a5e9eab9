// The editor's entry point: takes over the terminal, runs the editor and hands over
// to the main game program. Only --help and --version, given alone, are understood;
// every other argument is ignored.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "records/file_system.h"
#include "shell/editor.h"
#include "shell/handover.h"
#include "terminal/curses_terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: vrxu\n"
    "\n"
    "The user-puzzle editor of VERBISCAPE. Start it in the game folder: it reads\n"
    "USED.DAT, edits the puzzles in ZAZADE.DAT, shows the help text VRXHU.DAT and,\n"
    "when you leave it with X, rewrites USED.DAT and starts VRX.EXE.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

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

  vrxu::SystemFileSystem fs;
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
  terminal->restore();  // from here on a signal takes its default action
  if (!end.errorLine.empty()) std::fprintf(stderr, "%s\n", end.errorLine.c_str());
  if (end.program.empty()) return end.status;
  // A signal that came after the editor's last look is still noted: start nothing.
  if (const int signal = terminal->pendingSignal(); signal != 0) return 128 + signal;
  return vrxu::startGameProgram(end.program);
}
