/*
 * Opens a run only over a sound, replaceable file, and stores entries slot by slot.
 */
#include "puzzles/puzzle_run.h"

#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

bool PuzzleRun::store(const PuzzleRecord& values) {
  // Compared before current_ advances; equal values are only walked past, as in storeAsRead().
  const bool changed = values != nextRecord();
  if (changed) next_.change(current_, viewsOf(values), values.number);
  next_.walkPast(current_++);
  return changed;
}

PuzzleRun openPuzzleRun(FileSystem& fs, SlotCount slotCount) {
  PuzzleFile file = PuzzleFile::read(fs, slotCount);
  file.requireSound();
  SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  return PuzzleRun(std::move(file));
}

}  // namespace vrxu
