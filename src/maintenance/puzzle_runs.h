// The add run and the change run: the main menu's A and B, from reading ZAZADE.DAT to
// rewriting it. Each reads the file whole and makes sure it can finish (every record
// readable, the file replaceable) before it shows anything; then it walks the file
// from its first record, offers the slots it is about (the free ones to add, the
// filled ones to change) on the puzzle entry screen and copies the others silently.
// After each puzzle whose entry changed its slot, the file is rewritten as it would be
// if the run ended there, so a closed window loses at most the puzzle being typed.
// The run goes on from the bytes it read, and always ends by rewriting the whole file
// (finishRun): on the answer n, after the record whose own number equals the slot
// count, at the end of the file, or when every slot has its record.
#pragma once

#include "console/console.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_table.h"
#include "records/file_system.h"

namespace vrxu {

// Offers every free slot in turn, asking "Add More Puzzles?  y/n" after each one.
void addPuzzles(Console& console, const GameState& state, FileSystem& fs);

// Shows every filled slot, asking "Change this puzzle?  y/n   " and, after each one,
// "Change More Puzzles?  y/n".
void changePuzzles(Console& console, const GameState& state, FileSystem& fs);

// How a write of ZAZADE.DAT treats the file it replaces: until the run has changed the
// file, a write keeps it as ZAZADE.BAK; the saves after that do not (the backup holds
// the file as it was before the first change of the run).
enum class Backup { kKeepTheOldFile, kNone };

// ZAZADE.DAT replaced by what the table holds (PuzzleTable's writeFile): the end of
// every run, and the save after each changed puzzle. When that is byte for byte the
// file as the run read it (and the file is still so), the file and its backup stay as
// they stand. Returns whether the file was replaced. Draws nothing.
bool finishRun(const PuzzleTable& table, FileSystem& fs, Backup backup);

}  // namespace vrxu
