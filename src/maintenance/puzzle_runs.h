// The add run and the change run: the main menu's A and B, from reading ZAZADE.DAT to
// rewriting it. Each reads the file whole and makes sure it can finish (every record
// readable, the file replaceable) before it shows anything; then it walks the file
// from its first record, offers the slots it is about (the free ones to add, the
// filled ones to change) on the puzzle entry screen and copies the others silently.
// After each puzzle whose entry changed its slot, the file is rewritten as it would be
// if the run ended there, so a closed window loses at most the puzzle being typed.
// The run goes on from the bytes it read, and always ends by rewriting the whole file
// (writePuzzleFile): on the answer n, after the record whose own number equals the slot
// count, at the end of the file, or when every slot has its record.
#pragma once

#include "console/console.h"
#include "puzzles/game_state.h"
#include "records/file_system.h"

namespace vrxu {

// Offers every free slot in turn, asking "Add More Puzzles?  y/n" after each one.
void addPuzzles(Console& console, const GameState& state, FileSystem& fs);

// Shows every filled slot, asking "Change this puzzle?  y/n   " and, after each one,
// "Change More Puzzles?  y/n".
void changePuzzles(Console& console, const GameState& state, FileSystem& fs);
// The same from slot `from` on: the filled slots before it are passed as if n had been
// answered for each, their records kept exactly as they stand.
void changePuzzlesFrom(Console& console, const GameState& state, FileSystem& fs, int from);

}  // namespace vrxu
