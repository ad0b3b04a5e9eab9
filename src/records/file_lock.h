// FileLock: one editor at a time over a game folder, so that two editors started in
// the same folder never silently undo each other's work. It holds an advisory lock on
// the folder that holds a data file (after its links), which outlives the file being
// replaced by rename; the lock goes with the object, and is never passed on to a
// program started in the editor's place.
#pragma once

#include <stdexcept>
#include <string>

#include "records/file_descriptor.h"
#include "records/file_system.h"

namespace vrxu {

// What taking a game folder that another editor holds throws.
struct FolderInUse : std::runtime_error {
  FolderInUse() : std::runtime_error("another editor is working in this game folder") {}
};

class FileLock {
 public:
  // Throws FolderInUse when another program holds the lock, and FatalError with the
  // message for the error met when the folder cannot be opened; nothing is held then.
  FileLock(FileSystem& fs, const std::string& fileName);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  FileDescriptor folder_;
};

// Removes the temporary files that replacing `fileName` may have left in its folder
// (after its links): a killed editor's unfinished new versions. Only safe while the
// folder's FileLock is held, as no other editor is replacing the file then.
void removeLeftoverTemporaryFiles(FileSystem& fs, const std::string& fileName);

}  // namespace vrxu
