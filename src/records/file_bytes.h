// Reading a data file whole: its bytes in memory, once, for a RecordReader to take
// apart. Only regular files are data files: a folder, a device or a FIFO is refused,
// without blocking on it and without taking a terminal over.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "records/file_system.h"

namespace vrxu {

// Which file, and which version of it: a file that still has the same identity has
// not been replaced or written since.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileIdentity of(const struct stat& info);
  bool operator==(const FileIdentity& other) const;
};

// The bytes of one file. It owns them; views into them last as long as it does.
struct FileBytes {
  std::unique_ptr<char[]> storage;  // of the file's size or more
  std::size_t size = 0;             // the file's
  FileIdentity identity;            // the file as it was when it was read

  std::string_view view() const { return {storage.get(), size}; }
};

// The file `name` (looked up as findFileName says). Throws FatalError with the message
// for the error met ("File not found", "Path not found", "Path/File access error" for
// what is not a regular file, a read error's message, "Out of memory" for a file too
// large to hold), naming the file as given.
FileBytes readWholeFile(FileSystem& fs, const std::string& name);

}  // namespace vrxu
