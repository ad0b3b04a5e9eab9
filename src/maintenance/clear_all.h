// Clearing all puzzles: the main menu's C. A confirmation screen, and on y the puzzle
// file rewritten with one blank record per slot and the user puzzle position (value 2
// of the game state) set to 0, which reaches USED.DAT when the editor is left.
#pragma once

#include "console/console.h"
#include "puzzles/game_state.h"
#include "records/file_system.h"

namespace vrxu {

// Clears the screen, asks, and waits: y or Y clears, n or N returns; every other key
// is ignored with the question left on the screen. A key typed ahead is the answer.
void confirmClearAll(Console& console, GameState& state, FileSystem& fs);

// ZAZADE.DAT becomes one blank record per slot, numbered 1 upwards, whatever it held;
// then value 2 of the game state becomes 0. A failure leaves the old file and value 2
// as they were.
void clearAllPuzzles(GameState& state, FileSystem& fs);

}  // namespace vrxu
