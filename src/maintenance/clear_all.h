// Clearing all puzzles: the main menu's C. A confirmation screen, and on y the user
// puzzle position (value 2 of the game state) set to 0 and written to USED.DAT, then
// the puzzle file rewritten with one blank record per slot.
#pragma once

#include "console/console.h"
#include "puzzles/game_state.h"
#include "records/file_system.h"

namespace vrxu {

// Clears the screen, asks, and waits: y or Y clears, n or N returns; every other key
// is ignored with the question left on the screen. A key typed ahead is the answer.
void confirmClearAll(Console& console, GameState& state, FileSystem& fs);

// Value 2 of the game state becomes 0 and USED.DAT is rewritten with it; then
// ZAZADE.DAT becomes one blank record per slot, numbered 1 upwards, whatever it held,
// and the puzzles it held are kept as ZAZADE.BAK (a file that holds just those blank
// records already stays as it stands, and so does its backup). A failure before the
// first file is replaced changes neither; one between the two replacements leaves the
// position 0 over the puzzles as they were, never the other way round.
void clearAllPuzzles(GameState& state, FileSystem& fs);

}  // namespace vrxu
