/*
 * Runs one session on the console and folds its outcomes into an EditorEnd: a program to start, a
 * failure with status 1 and its error line, or a signal with 128 plus its number. Failures are
 * reported inside the outer try, so a SignalExit thrown during the report is still caught and sets
 * the status.
 */
#include "shell/editor.h"

#include <new>

#include "base/fatal_error.h"
#include "console/colours.h"
#include "console/fatal_report.h"
#include "maintenance/puzzle_runs.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "records/file_lock.h"
#include "shell/main_menu.h"
#include "shell/session.h"

namespace vrxu {

namespace {

std::string runSession(Console& console, FileSystem& fs, int changeFrom) {
  console.setDisplayMode();
  console.setColours(colours::kYellow, colours::kDarkBlue);
  console.clearScreen();
  // Needs the game folder held by the caller: otherwise the temporary files removed here could
  // belong to an editor still running.
  removeWhatAKilledEditorLeft(fs);
  GameState state = loadGameState(fs);
  Session session{console, state, fs};
  if (changeFrom > 0) changePuzzlesFrom(console, state, fs, changeFrom);
  return runMainMenu(session);
}

}  // namespace

EditorEnd runEditor(Console& console, FileSystem& fs, int changeFrom) {
  EditorEnd end;
  auto report = [&](const FatalError& error) {
    end.program.clear();
    end.status = 1;  // a failure, never reported as success
    end.errorLine = errorLine(error);
    console.terminal().keepLastWords(end.errorLine);
    showFatalReport(console, error);
  };
  try {
    try {
      end.program = runSession(console, fs, changeFrom);
      console.show();  // the cleared screen, also where no other screen hides the menu
      // A signal noted after the last key wait has not been thrown yet. SIGTERM, 15, ends here as
      // status 143 with the program name cleared.
      if (const int signal = console.terminal().pendingSignal(); signal != 0) {
        throw SignalExit{signal};
      }
    } catch (const FatalError& error) {
      report(error);
    } catch (const std::bad_alloc&) {
      report(FatalError(FailureKind::kFile,
                        messages::kOutOfMemory));  // the memory a file took is free again
    }
  } catch (const SignalExit& signal) {
    end.program.clear();
    end.status = 128 + signal.signalNumber;
  }
  console.terminal().keepLastWords({});
  return end;
}

}  // namespace vrxu
