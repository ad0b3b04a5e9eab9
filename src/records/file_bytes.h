// Reading a data file whole: its bytes in memory, once, for a RecordReader to take
// apart. Only regular files are data files: a folder, a device or a FIFO is refused,
// without blocking on it and without taking a terminal over.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "records/file_system.h"

namespace vrxu {

// The bytes of one file. It owns them; views into them last as long as it does.
struct FileBytes {
  std::unique_ptr<char[]> storage;
  std::size_t size = 0;

  std::string_view view() const { return {storage.get(), size}; }
};

// The file `name` (looked up as findFileName says). Throws FatalError with the message
// for the error met ("File not found", "Path not found", "Path/File access error" for
// what is not a regular file, a read error's message), naming the file as given.
FileBytes readWholeFile(FileSystem& fs, const std::string& name);

}  // namespace vrxu
