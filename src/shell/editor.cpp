#include "shell/editor.h"

#include "base/fatal_error.h"
#include "console/colours.h"
#include "console/fatal_report.h"
#include "console/signals.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_table.h"
#include "shell/main_menu.h"
#include "shell/session.h"

namespace vrxu {

namespace {

std::string runSession(Console& console, FileSystem& fs) {
  console.setDisplayMode();
  console.setColours(colours::kYellow, colours::kDarkBlue);
  console.clearScreen();
  GameState state = loadGameState(fs);
  PuzzleTable table;
  try {
    table = createPuzzleTable(state.slotCount);
  } catch (const FatalError& error) {
    throw error.inFile(kGameStateFile);  // the slot count came from there
  }
  const AllowedCharacters allowed = buildAllowedCharacters();
  Session session{console, state, table, allowed, fs};
  return runMainMenu(session);
}

}  // namespace

EditorEnd runEditor(Console& console, FileSystem& fs) {
  EditorEnd end;
  try {
    try {
      end.program = runSession(console, fs);
      console.show();  // the cleared screen, also where no other screen hides the menu
      signals::actOnPending();
    } catch (const FatalError& error) {
      end.program.clear();
      end.status = 1;  // a failure, never reported as success
      end.errorLine = fatalErrorLine(error);
      signals::setLastWords(end.errorLine);
      showFatalReport(console, error);
    }
  } catch (const SignalExit& signal) {
    end.program.clear();
    end.status = 128 + signal.signalNumber;
  }
  signals::setLastWords({});
  return end;
}

}  // namespace vrxu
