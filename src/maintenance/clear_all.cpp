#include "maintenance/clear_all.h"

#include <optional>

#include "base/fatal_error.h"
#include "entry/yes_no.h"
#include "puzzles/next_version.h"
#include "records/file_bytes.h"
#include "records/game_files.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"

namespace vrxu {

void confirmClearAll(Console& console, GameState& state, FileSystem& fs) {
  console.clearScreen();
  console.placeCursor(3, 25);
  console.writeLine("U S E R    P U Z Z L E S");
  if (askYesNo(console, 10, 25, "Erase all user puzzles?  y/n")) clearAllPuzzles(state, fs);
}

void clearAllPuzzles(GameState& state, FileSystem& fs) {
  // Every step that can fail comes before the first rename: both new files are written
  // and flushed, and the backup is made. Then USED.DAT, with the position of the next
  // user puzzle at 0, takes its place and the folder is flushed, and only then
  // ZAZADE.DAT: a failure or a power loss between the two renames leaves the position 0
  // over the old puzzles, which is harmless; never the old position over erased puzzles.
  SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  std::optional<FileBytes> old;  // to compare with; a missing file is replaced without
  try {
    old = readWholeFile(fs, kPuzzleFile);
  } catch (const FatalError&) {
  }
  SafeWriter puzzles(fs, kPuzzleFile);
  puzzles.keepOldAs(kPuzzleBackup);     // one level of undo,
  if (old) puzzles.unlessSameAs(*old);  // unless the puzzles are erased already
  RecordWriter blank(puzzles);
  for (int n = 1; n <= state.slotCount.slots(); ++n) writeBlankRecord(blank, n);
  blank.flush();

  GameState cleared = state;
  cleared.userPuzzlePosition = 0;
  SafeWriter gameState(fs, kGameStateFile);
  RecordWriter line(gameState);
  writeGameState(line, cleared);
  line.flush();

  const bool erasing = puzzles.prepare();
  gameState.prepare();
  try {
    gameState.putInPlace();
  } catch (const FatalError&) {
    if (gameState.replaced()) state = cleared;  // what USED.DAT holds
    throw;
  }
  state = cleared;
  if (erasing) puzzles.putInPlace();
}

}  // namespace vrxu
