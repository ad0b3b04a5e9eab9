/*
 * Ties the folder's lock to ZAZADE.DAT and sweeps leftover temporary files by target, asking
 * SafeWriter for the path of that file's backup.
 */
#include "puzzles/game_folder.h"

#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

FileLock takeGameFolder(FileSystem& fs) { return FileLock(fs, kPuzzleFile); }

void removeWhatAKilledEditorLeft(FileSystem& fs) {
  for (const char* name : {kGameStateFile, kPuzzleFile}) removeLeftoverTemporaryFiles(fs, name);
  removeLeftoverTemporaryFiles(fs, SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup));
}

}  // namespace vrxu
