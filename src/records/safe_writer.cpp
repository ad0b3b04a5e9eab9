#include "records/safe_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a new version of `name` replaces, after its links, and the mode the new
// version gets; throws the refusal for a file that cannot be replaced.
struct Target {
  std::string path;
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

Target targetOf(FileSystem& fs, const std::string& name) {
  Target target;
  target.path = findFileName(fs, name);
  if (!followLinks(fs, target.path)) {
    throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), name);
  }
  struct stat info;
  target.exists = fs.lstat(target.path.c_str(), &info) == 0;
  if (!target.exists) {
    target.mode = newFileMode();
    return target;
  }
  int error = 0;
  if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = EACCES;
  } else if (fs.access(target.path.c_str(), W_OK) != 0) {
    error = errno;
  } else if ((info.st_mode & 0222) == 0) {
    error = EACCES;  // read-only, even for a user the permission bits do not bind
  }
  if (error != 0) throw FatalError(fileErrorMessage(error, FileAction::kOpenForWriting), name);
  target.mode = info.st_mode & 0777;
  target.owner = info.st_uid;
  target.group = info.st_gid;
  return target;
}

std::string temporaryPattern(const std::string& target) {
  return inFolder(folderOf(target), "." + lastPart(target) + ".XXXXXX");
}

}  // namespace

void SafeWriter::TemporaryFile::discard() noexcept {
  if (fd >= 0) fs.close(fd);
  fd = -1;
  if (!path.empty()) fs.unlink(path.c_str());
  path.clear();
}

SafeWriter::SafeWriter(FileSystem& fs, const std::string& name)
    : fs_(fs), name_(name), temp_{fs, -1, {}} {
  const Target target = targetOf(fs, name);
  target_ = target.path;
  targetExists_ = target.exists;
  // The name is made before the file, so that nothing can fail between the file's
  // making and its owner knowing it.
  std::string pattern = temporaryPattern(target_);
  const int fd = fs.mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), name_);
  temp_.fd = fd;
  temp_.path.swap(pattern);
  if (fs.fchmod(fd, target.mode) != 0) fail(errno, true);
  if (target.exists) (void)fs.fchown(fd, target.owner, target.group);  // best effort
}

SafeWriter::~SafeWriter() = default;

void SafeWriter::fail(int error, bool opening) {
  temp_.discard();
  throw FatalError(
      fileErrorMessage(error, opening ? FileAction::kOpenForWriting : FileAction::kWrite), name_);
}

void SafeWriter::write(const char* bytes, std::size_t size) {
  if (temp_.fd < 0) throw std::logic_error("SafeWriter: " + name_ + " written after its end");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = fs_.write(temp_.fd, bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) fail(errno, false);
    if (wrote == 0) fail(ENOSPC, false);
    done += static_cast<std::size_t>(wrote);
  }
}

void SafeWriter::commit() {
  if (temp_.fd < 0) throw std::logic_error("SafeWriter: " + name_ + " committed twice");
  if (fs_.fsync(temp_.fd) != 0) fail(errno, false);
  const int fd = temp_.fd;
  temp_.fd = -1;
  if (fs_.close(fd) != 0) fail(errno, false);
  if (!backupName_.empty() && targetExists_) makeBackup();
  if (fs_.rename(temp_.path.c_str(), target_.c_str()) != 0) fail(errno, false);
  temp_.path.clear();  // in place: nothing to remove any more

  // Make the rename itself durable. The new file is in place by now.
  const int folder = fs_.open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder >= 0) {
    const int synced = fs_.fsync(folder);
    const int error = errno;
    fs_.close(folder);
    if (synced != 0 && error == EIO) {
      throw FatalError(fileErrorMessage(error, FileAction::kWrite), name_);
    }
  }
}

namespace {

// Errors of link() that say the file system has no second names (FAT, exFAT, some
// network file systems): a copy does instead.
bool noHardLinks(int error) {
  return error == EPERM || error == EXDEV || error == EMLINK || error == ENOSYS ||
         error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

// The backup under a temporary name first, then renamed over the earlier one: a
// second name for the old file, or a copy of it, flushed before the rename.
void SafeWriter::makeBackup() {
  const std::string folder = folderOf(target_);
  const std::string backup = findFileName(fs_, inFolder(folder, backupName_));
  TemporaryFile kept{fs_, -1, temporaryPattern(backup)};
  int fd = fs_.mkostemp(kept.path.data(), O_CLOEXEC);
  if (fd < 0) {
    kept.path.clear();
    fail(errno, false);
  }
  // The name is free once more; the old file takes it as its second name.
  fs_.close(fd);
  fs_.unlink(kept.path.c_str());
  if (fs_.link(target_.c_str(), kept.path.c_str()) != 0) {
    const int error = errno;
    if (!noHardLinks(error)) {
      kept.path.clear();
      fail(error, false);
    }
    fd = fs_.open(kept.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      kept.path.clear();
      fail(errno, false);
    }
    kept.fd = fd;
    int copyError = 0;
    if (!copyInto(kept.fd, copyError)) {
      kept.discard();
      fail(copyError, false);
    }
    kept.fd = -1;
    if (fs_.close(fd) != 0) {
      const int closeError = errno;
      kept.discard();
      fail(closeError, false);
    }
  }
  if (fs_.rename(kept.path.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    kept.discard();
    fail(error, false);
  }
  kept.path.clear();  // in place
}

// The old file's bytes and mode into `fd`, flushed; false with `error` on failure.
bool SafeWriter::copyInto(int fd, int& error) {
  const int in = fs_.open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (in < 0) {
    error = errno;
    return false;
  }
  struct stat info;
  bool ok = fs_.fstat(in, &info) == 0 && fs_.fchmod(fd, info.st_mode & 0777) == 0;
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t got = fs_.read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t wrote = fs_.write(fd, buffer + done, static_cast<std::size_t>(got - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote == 0) errno = ENOSPC;
      ok = wrote > 0;
      if (ok) done += wrote;
    }
  }
  if (ok && fs_.fsync(fd) != 0) ok = false;
  error = errno;
  fs_.close(in);
  return ok;
}

void SafeWriter::checkReplaceable(FileSystem& fs, const std::string& name) {
  const Target target = targetOf(fs, name);
  TemporaryFile probe{fs, -1, temporaryPattern(target.path)};
  probe.fd = fs.mkostemp(probe.path.data(), O_CLOEXEC);
  if (probe.fd < 0) {
    probe.path.clear();
    throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), name);
  }
}

}  // namespace vrxu
