#include "maintenance/clear_all.h"

#include <optional>

#include "entry/yes_no.h"
#include "puzzles/game_files.h"
#include "puzzles/next_version.h"
#include "records/file_bytes.h"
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
  // The position of the next user puzzle first, so that it never points into erased
  // puzzles: should the puzzle file then fail to be written, a position of 0 is
  // harmless. The main game program reads neither before the editor ends.
  // Nothing changes unless the puzzles can be erased: the puzzle file and its backup
  // are known to be replaceable before the game state is written.
  SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  std::optional<FileBytes> old;  // to compare with; a missing file is replaced without
  try {
    old = readWholeFile(fs, kPuzzleFile);
  } catch (const FatalError&) {
  }
  GameState cleared = state;
  cleared.userPuzzlePosition = 0;
  saveGameState(cleared, fs);
  state = cleared;
  const int slots = state.slotCount.slots();
  SafeWriter file(fs, kPuzzleFile);
  file.keepOldAs(kPuzzleBackup);     // one level of undo,
  if (old) file.unlessSameAs(*old);  // unless the puzzles are erased already
  RecordWriter lines(file);
  for (int n = 1; n <= slots; ++n) writeBlankRecord(lines, n);
  lines.flush();
  file.commit();
}

}  // namespace vrxu
