#include "records/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

FileBytes readWholeFile(FileSystem& fs, const std::string& name) {
  const std::string path = findFileName(fs, name);
  // Without blocking (a FIFO) and without taking a terminal over (a link to a tty):
  // such files are refused below.
  const int fd = fs.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) {
    int error = errno;
    struct stat info;
    if (error == ENOENT && path.find('/') != std::string::npos &&
        fs.lstat(folderOf(path).c_str(), &info) != 0) {
      error = ENOTDIR;  // a folder in the name is missing
    }
    throw FatalError(fileErrorMessage(error, FileAction::kOpenForReading), name);
  }
  // The descriptor is closed on every way out, an allocation that fails included.
  struct Closer {
    FileSystem& fs;
    int fd;
    ~Closer() { fs.close(fd); }
  } closer{fs, fd};

  struct stat info;
  int error = 0;
  if (fs.fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = EACCES;  // a folder, a device, a FIFO: not a data file
  }
  FileBytes bytes;
  // A buffer of the file's size (left uninitialised: the read fills it), grown should
  // the file grow meanwhile.
  std::size_t capacity = error == 0 ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  bytes.storage.reset(new char[capacity]);
  while (error == 0) {
    if (bytes.size == capacity) {
      const std::size_t grown = capacity * 2 + 4096;
      std::unique_ptr<char[]> larger(new char[grown]);
      std::memcpy(larger.get(), bytes.storage.get(), bytes.size);
      bytes.storage = std::move(larger);
      capacity = grown;
    }
    const ssize_t got = fs.read(fd, bytes.storage.get() + bytes.size, capacity - bytes.size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    bytes.size += static_cast<std::size_t>(got);
  }
  if (error != 0) {
    throw FatalError(
        fileErrorMessage(error, error == EACCES ? FileAction::kOpenForReading : FileAction::kRead),
        name);
  }
  return bytes;
}

}  // namespace vrxu
