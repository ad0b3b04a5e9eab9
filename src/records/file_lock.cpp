#include "records/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <vector>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

FileLock::FileLock(FileSystem& fs, const std::string& fileName) : fs_(fs) {
  std::string target = findFileName(fs, fileName);
  if (!followLinks(fs, target)) {
    throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), fileName);
  }
  const std::string folder = folderOf(target);
  fd_ = fs.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd_ < 0) throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), fileName);
  if (fs.flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    fs.close(fd_);
    fd_ = -1;
    // Held by another editor: the message for a file another program holds.
    throw FatalError(error == EWOULDBLOCK ? messages::kPermissionDenied
                                          : fileErrorMessage(error, FileAction::kOpenForWriting),
                     fileName);
  }
  // No other editor is replacing the file now: its temporary files are leftovers.
  std::vector<std::string> names;
  if (fs.listFolder(folder, names)) {
    for (const std::string& name : names) {
      if (isTemporaryFileOf(name, lastPart(target))) fs.unlink(inFolder(folder, name).c_str());
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) fs_.close(fd_);  // closing the folder releases the lock
}

}  // namespace vrxu
