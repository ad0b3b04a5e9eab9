#include "records/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "base/platform.h"
#include "records/file_descriptor.h"
#include "records/file_names.h"

namespace vrxu {

FileIdentity FileIdentity::of(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, platform::modifiedTime(info)};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

namespace {

// Storage for `size` bytes, left uninitialised (the read fills them), or "Out of
// memory" for the file `name`.
std::unique_ptr<char[]> storageFor(std::size_t size, const std::string& name) {
  std::unique_ptr<char[]> storage(new (std::nothrow) char[size]);
  if (storage == nullptr) throw FatalError(FailureKind::kFile, messages::kOutOfMemory, name);
  return storage;
}

}  // namespace

FileBytes readWholeFile(FileSystem& fs, const std::string& name) {
  const std::string path = findFileName(fs, name);
  // Without blocking (a FIFO) and without taking a terminal over (a link to a tty):
  // such files are refused below.
  const FileDescriptor file(fs,
                            fs.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0));
  if (!file) {
    int error = errno;
    struct stat info;
    if (error == ENOENT && path.find('/') != std::string::npos &&
        fs.lstat(folderOf(path).c_str(), &info) != 0) {
      error = ENOTDIR;  // a folder in the name is missing
    }
    throw fileError(error, FileAction::kOpenForReading, name);
  }
  const int fd = file.get();  // closed on every way out, an allocation that fails included
  struct stat info;
  if (fs.fstat(fd, &info) != 0) throw fileError(errno, FileAction::kRead, name);
  if (!S_ISREG(info.st_mode)) {  // a folder, a device, a FIFO: not a data file
    throw FatalError(FailureKind::kFile, messages::kAccessError, name)
        .withDetail(S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
  }
  FileBytes bytes;
  bytes.identity = FileIdentity::of(info);
  // A buffer of the file's size (left uninitialised: the read fills it), grown should
  // the file grow meanwhile.
  std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
  bytes.storage = storageFor(capacity, name);
  int error = 0;
  for (;;) {
    if (bytes.size == capacity) {
      const std::size_t grown = capacity * 2 + 4096;
      std::unique_ptr<char[]> larger = storageFor(grown, name);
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
  if (error != 0) throw fileError(error, FileAction::kRead, name);
  return bytes;
}

}  // namespace vrxu
