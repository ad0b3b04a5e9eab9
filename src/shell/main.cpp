// The editor's entry point: sets up the screen, reads the game state, runs the main
// menu and hands over to the main game program. Command-line arguments are ignored.
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/fatal_report.h"
#include "puzzles/puzzle_table.h"
#include "shell/allowed_characters.h"
#include "shell/game_state.h"
#include "shell/handover.h"
#include "shell/main_menu.h"
#include "shell/session.h"

namespace {

// Runs the editor until the main game program should start; returns its path.
std::string runEditor(vrxu::Console& console) {
  console.setDisplayMode();
  console.setColours(14, 8);
  console.clearScreen();
  vrxu::GameState state = vrxu::loadGameState();
  vrxu::PuzzleTable table = vrxu::createPuzzleTable(state.slotCount);
  const vrxu::AllowedCharacters allowed = vrxu::buildAllowedCharacters();
  vrxu::Session session{console, state, table, allowed, vrxu::systemFileSystem()};
  return vrxu::runMainMenu(session);
}

}  // namespace

int main() {
  std::unique_ptr<vrxu::CursesTerminal> terminal;
  try {
    terminal = std::make_unique<vrxu::CursesTerminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrxu: %s\n", e.what());
    return 1;
  }
  vrxu::Console console(*terminal);
  std::string program;
  try {
    try {
      program = runEditor(console);
    } catch (const vrxu::FatalError& error) {
      int status = 1;  // a failure, never reported as success
      try {
        vrxu::showFatalReport(console, error);
      } catch (const vrxu::SignalExit& signal) {
        status = 128 + signal.signalNumber;  // the reason still goes to standard error
      }
      terminal->restore();
      std::fprintf(stderr, "%s\n", vrxu::fatalErrorLine(error).c_str());
      return status;
    }
  } catch (const vrxu::SignalExit& signal) {
    terminal->restore();
    return 128 + signal.signalNumber;
  } catch (const std::exception& e) {
    terminal->restore();
    std::fprintf(stderr, "vrxu: %s\n", e.what());
    return 1;
  }
  terminal->restore();
  return vrxu::startGameProgram(program);
}
