// FileLock: one editor at a time over a data file, so that two editors started in the
// same game folder never silently undo each other's work. It holds an advisory lock on
// the folder that holds the file (after its links), which outlives the file being
// replaced by rename. Taking it also removes the temporary files that an editor killed
// while replacing that same file left behind. Released when the object goes.
#pragma once

#include <string>

#include "records/file_system.h"

namespace vrxu {

class FileLock {
 public:
  // Throws FatalError("Permission denied") when another program holds the lock, and
  // the message for the error met when the folder cannot be opened.
  FileLock(FileSystem& fs, const std::string& fileName);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  FileSystem& fs_;
  int fd_ = -1;
};

}  // namespace vrxu
