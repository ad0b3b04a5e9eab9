/*
 * Finds the folder that really holds a data file, locks it through an open descriptor, and clears
 * leftover temporary files out of it. The lock and the sweep resolve the name the same way, by
 * case and then by links, so both work on the same folder.
 */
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

FileLock::FileLock(FileSystem& fs, const std::string& fileName) {
  const std::string folder = folderOf(realPathOf(fs, fileName));
  FileDescriptor opened(fs, fs.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!opened) throw fileError(errno, FileAction::kOpenForWriting, fileName);
  if (fs.lock(opened.get()) != 0) {
    // Closing the descriptor may change errno, so the lock's error is kept first.
    const int error = errno;
    opened.reset();
    if (error == EWOULDBLOCK) throw FolderInUse();
    throw fileError(error, FileAction::kOpenForWriting, fileName);
  }
  folder_ = std::move(opened);  // held, until closing the folder releases the lock
}

FileLock::~FileLock() = default;

void removeLeftoverTemporaryFiles(FileSystem& fs, const std::string& fileName) {
  const std::string target = realPathOf(fs, fileName);
  const std::string folder = folderOf(target);
  std::vector<std::string> names;
  if (!fs.listFolder(folder, names)) return;
  for (const std::string& name : names) {
    // The name is compared after case and links are resolved, since temporary files carry the real
    // file's name.
    if (isTemporaryFileOf(name, lastPart(target))) fs.unlink(inFolder(folder, name).c_str());
  }
}

}  // namespace vrxu
