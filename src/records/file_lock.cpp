#include "records/file_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

namespace {

// The file's real place, after its links.
std::string realPathOf(FileSystem& fs, const std::string& fileName) {
  std::string target = findFileName(fs, fileName);
  if (!followLinks(fs, target)) {
    throw fileError(errno, FileAction::kOpenForWriting, fileName);
  }
  return target;
}

}  // namespace

FileLock::FileLock(FileSystem& fs, const std::string& fileName) : fs_(fs) {
  const std::string folder = folderOf(realPathOf(fs, fileName));
  const int fd = fs.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) throw fileError(errno, FileAction::kOpenForWriting, fileName);
  if (fs.lock(fd) != 0) {
    const int error = errno;
    fs.close(fd);
    if (error == EWOULDBLOCK) throw FolderInUse();
    throw fileError(error, FileAction::kOpenForWriting, fileName);
  }
  fd_ = fd;  // from here on the destructor releases it
}

FileLock::~FileLock() {
  if (fd_ >= 0) fs_.close(fd_);  // closing the folder releases the lock
}

void removeLeftoverTemporaryFiles(FileSystem& fs, const std::string& fileName) {
  const std::string target = realPathOf(fs, fileName);
  const std::string folder = folderOf(target);
  std::vector<std::string> names;
  if (!fs.listFolder(folder, names)) return;
  for (const std::string& name : names) {
    if (isTemporaryFileOf(name, lastPart(target))) fs.unlink(inFolder(folder, name).c_str());
  }
}

}  // namespace vrxu
