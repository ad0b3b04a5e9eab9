#include "maintenance/clear_all.h"

#include "entry/yes_no.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_lock.h"
#include "records/record_writer.h"

namespace vrxu {

void confirmClearAll(Console& console, GameState& state, FileSystem& fs) {
  console.clearScreen();
  console.placeCursor(3, 25);
  console.writeLine("U S E R    P U Z Z L E S");
  console.placeCursor(10, 25);
  console.writeLine("Erase all user puzzles?  y/n");
  if (waitForYesNo(console)) clearAllPuzzles(state, fs);
}

void clearAllPuzzles(GameState& state, FileSystem& fs) {
  const FileLock lock(fs, kPuzzleFile);
  removeLeftoverTemporaryFiles(fs, kPuzzleFile);
  const int slots = slotsFor(state.slotCount);
  RecordWriter file(fs, kPuzzleFile);
  for (int n = 1; n <= slots; ++n) writeBlankRecord(file, n);
  file.close();
  // Only once the file is in place, so that a failed write changes nothing at all.
  state.userPuzzlePosition = 0;
}

}  // namespace vrxu
