// The add run and the change run: the main menu's A and B. Each walks ZAZADE.DAT from
// its first record line into the puzzle table, offers the slots it is about (the free
// ones to add, the filled ones to change) on the puzzle entry screen, copies the
// others silently, and always ends by rewriting the whole file (finishRun): on the
// answer n, after the record whose own number equals the slot count, at the end of
// the file, or when the table is full. While a run has the file in hand, no other
// editor's run or clear-all can take it ("Permission denied").
#pragma once

#include "console/console.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/puzzle_table.h"
#include "records/file_system.h"

namespace vrxu {

// What a run works with: all of it lives from start-up to exit. `slotCount` is the
// game state's value, compared exactly with each record's number.
struct RunContext {
  Console& console;
  PuzzleTable& table;
  float slotCount;
  const AllowedCharacters& allowed;
  FileSystem& fs;
};

// Offers every free slot in turn, asking "Add More Puzzles?  y/n" after each one.
void addPuzzles(const RunContext& run);

// Shows every filled slot, asking "Change this puzzle?  y/n   " and, after each one,
// "Change More Puzzles?  y/n".
void changePuzzles(const RunContext& run);

}  // namespace vrxu
