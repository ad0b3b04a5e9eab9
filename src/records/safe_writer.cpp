#include "records/safe_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

namespace {

// A file that cannot be replaced, and why.
FatalError refusal(const std::string& name, std::string why, CodeLocation where = VRXU_HERE) {
  return FatalError(FailureKind::kFile, messages::kAccessError, name, where)
      .withDetail(std::move(why));
}

// The permission bits as ls shows them: rw-r--r--.
std::string modeText(mode_t mode) {
  std::string text;
  for (int shift = 6; shift >= 0; shift -= 3) {
    text += (mode >> shift) & 4 ? 'r' : '-';
    text += (mode >> shift) & 2 ? 'w' : '-';
    text += (mode >> shift) & 1 ? 'x' : '-';
  }
  return text;
}

// The file a new version of `name` replaces, after its links, and the mode the new
// version gets; throws the refusal for a file that cannot be replaced.
struct Target {
  std::string found;  // the name in the folder, as findFileName found it
  std::string path;
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

Target targetOf(FileSystem& fs, const std::string& name) {
  Target target;
  target.found = findFileName(fs, name);
  target.path = target.found;
  if (!followLinks(fs, target.path)) {
    throw fileError(errno, FileAction::kOpenForWriting, name);
  }
  struct stat info;
  target.exists = fs.lstat(target.path.c_str(), &info) == 0;
  if (!target.exists) return target;  // a new file gets 0666 less the umask
  if (S_ISDIR(info.st_mode)) throw refusal(name, "it is a folder");
  if (!S_ISREG(info.st_mode)) throw refusal(name, "it is not a regular file");
  if (fs.access(target.path.c_str(), W_OK) != 0) {
    throw fileError(errno, FileAction::kOpenForWriting, name);
  }
  if ((info.st_mode & 0222) == 0) {  // read-only, even for a user the bits do not bind
    throw refusal(name, "its mode " + modeText(info.st_mode) + " forbids writing");
  }
  target.mode = info.st_mode & 0777;
  target.owner = info.st_uid;
  target.group = info.st_gid;
  return target;
}

// The backup of the file `target` (after its links) that the game folder names
// `found`: beside the target, in the case of the name in the folder.
std::string backupBeside(const std::string& target, const std::string& found,
                         const std::string& backupName) {
  return inFolder(folderOf(target), inCaseOf(backupName, lastPart(found)));
}

// A name for a temporary file beside `path`, as isTemporaryFileOf knows them: a full
// stop, the file's name, a full stop and six letters or digits.
std::string temporaryName(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = "." + lastPart(path) + ".";
  for (int k = 0; k < 6; ++k) name += kLetters[random() % (sizeof kLetters - 1)];
  return inFolder(folderOf(path), name);
}

// Tries `make` under new temporary names beside `path` until one is free: the name
// made, or the empty text with `error` set.
template <typename Make>
std::string underATemporaryName(const std::string& path, Make make, int& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporaryName(path);
    if (make(name)) return name;
    if (errno != EEXIST) break;
  }
  error = errno;
  return {};
}

}  // namespace

void SafeWriter::TemporaryFile::discard() noexcept {
  file.reset();
  if (!path.empty()) fs.unlink(path.c_str());
  path.clear();
}

SafeWriter::SafeWriter(FileSystem& fs, const std::string& name)
    : fs_(fs), name_(name), temp_{fs, {}, {}} {
  const Target target = targetOf(fs, name);
  target_ = target.path;
  nameInFolder_ = target.found;
  targetExists_ = target.exists;
  // The file is owned the moment it exists, so that nothing can fail between its making
  // and its owner knowing it. A new file gets 0666 less the umask from the system; one
  // that replaces another gets that one's mode.
  int error = 0;
  temp_.path = underATemporaryName(
      target_,
      [&](const std::string& path) {
        temp_.file = FileDescriptor(fs, fs.create(path.c_str(), target.exists ? 0600 : 0666));
        return static_cast<bool>(temp_.file);
      },
      error);
  if (temp_.path.empty()) throw fileError(error, FileAction::kOpenForWriting, name_);
  if (!target.exists) return;
  if (fs.fchmod(temp_.file.get(), target.mode) != 0) fail(errno, true);
  (void)fs.fchown(temp_.file.get(), target.owner, target.group);  // best effort
}

SafeWriter::~SafeWriter() = default;

void SafeWriter::fail(int error, bool opening) {
  temp_.discard();
  throw fileError(error, opening ? FileAction::kOpenForWriting : FileAction::kWrite, name_);
}

void SafeWriter::failBackup(int error, const std::string& backup) {
  temp_.discard();
  throw fileError(error, FileAction::kWrite, backup);
}

void SafeWriter::write(std::string_view bytes) {
  if (!temp_.file) throw std::logic_error("SafeWriter: " + name_ + " written after its end");
  if (deferred_ && asRead_ != nullptr) {
    // As long as the new version repeats the version read, nothing need be written.
    const std::string_view old = asRead_->view();
    if (old.substr(std::min(written_, old.size())).starts_with(bytes)) {
      written_ += bytes.size();
      return;
    }
  }
  endDeferral();
  written_ += bytes.size();
  writeOut(bytes.data(), bytes.size());
}

void SafeWriter::endDeferral() {
  if (!deferred_) return;
  deferred_ = false;
  if (asRead_ != nullptr) writeOut(asRead_->view().data(), written_);
}

void SafeWriter::writeOut(const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = fs_.write(temp_.file.get(), bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) fail(errno, false);
    if (wrote == 0) fail(ENOSPC, false);
    done += static_cast<std::size_t>(wrote);
  }
}

// Whether what was written is the version read, and the file is still that version.
bool SafeWriter::sameAsRead() const {
  if (asRead_ == nullptr || !deferred_ || written_ != asRead_->size || !targetExists_) {
    return false;
  }
  struct stat info;
  return fs_.lstat(target_.c_str(), &info) == 0 && FileIdentity::of(info) == asRead_->identity;
}

bool SafeWriter::prepare() {
  if (stage_ != Stage::kWriting) {
    throw std::logic_error("SafeWriter: " + name_ + " committed twice");
  }
  if (sameAsRead()) {
    temp_.discard();  // the file stays as it stands, and so does its backup
    stage_ = Stage::kDone;
    return false;
  }
  endDeferral();
  if (fs_.fsync(temp_.file.get()) != 0) fail(errno, false);
  if (!temp_.file.close()) fail(errno, false);
  if (!backupName_.empty() && targetExists_) makeBackup();
  stage_ = Stage::kPrepared;
  return true;
}

void SafeWriter::putInPlace() {
  if (stage_ != Stage::kPrepared) {
    throw std::logic_error("SafeWriter: " + name_ + " put in place unprepared");
  }
  stage_ = Stage::kDone;
  if (fs_.rename(temp_.path.c_str(), target_.c_str()) != 0) fail(errno, false);
  temp_.path.clear();  // in place: nothing to remove any more
  replaced_ = true;

  // Make the rename itself durable. The new file is in place by now.
  FileDescriptor folder(fs_,
                        fs_.open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (folder) {
    const int synced = fs_.fsync(folder.get());
    const int error = errno;
    folder.reset();
    if (synced != 0 && error == EIO) {
      std::string what =
          std::string(std::strerror(error)) + ": " + lastPart(nameInFolder_) + " was replaced";
      if (!backupMade_.empty()) what += " (" + lastPart(backupMade_) + " holds the file as it was)";
      throw fileError(error, FileAction::kWrite, name_)
          .withDetail(what + ", but the folder could not be flushed to disk");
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
  const std::string backup = backupBeside(target_, nameInFolder_, backupName_);
  // Both names already on the old file (an earlier replacement was interrupted between
  // its backup and its rename): the backup holds it.
  struct stat old;
  struct stat kept;
  if (fs_.lstat(target_.c_str(), &old) == 0 && fs_.lstat(backup.c_str(), &kept) == 0 &&
      old.st_dev == kept.st_dev && old.st_ino == kept.st_ino) {
    backupMade_ = backup;
    return;
  }
  TemporaryFile copy{fs_, {}, {}};
  int error = 0;
  copy.path = underATemporaryName(
      backup, [&](const std::string& name) { return fs_.link(target_.c_str(), name.c_str()) == 0; },
      error);
  if (copy.path.empty()) {
    if (!noHardLinks(error)) failBackup(error, backup);
    copy.path = underATemporaryName(
        backup,
        [&](const std::string& name) {
          copy.file = FileDescriptor(fs_, fs_.create(name.c_str(), 0600));
          return static_cast<bool>(copy.file);
        },
        error);
    if (copy.path.empty()) failBackup(error, backup);
    if (!copyInto(copy.file.get(), error)) {
      copy.discard();
      failBackup(error, backup);
    }
    if (!copy.file.close()) {
      error = errno;
      copy.discard();
      failBackup(error, backup);
    }
  }
  if (fs_.rename(copy.path.c_str(), backup.c_str()) != 0) {
    error = errno;
    copy.discard();
    failBackup(error, backup);
  }
  copy.path.clear();  // in place
  backupMade_ = backup;
}

// The old file's bytes and mode into `fd`, flushed; false with `error` on failure.
bool SafeWriter::copyInto(int fd, int& error) {
  const FileDescriptor in(
      fs_, fs_.open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0));
  if (!in) {
    error = errno;
    return false;
  }
  struct stat info;
  bool ok = fs_.fstat(in.get(), &info) == 0 && fs_.fchmod(fd, info.st_mode & 0777) == 0;
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t got = fs_.read(in.get(), buffer, sizeof buffer);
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
  return ok;
}

void SafeWriter::checkReplaceable(FileSystem& fs, const std::string& name) {
  const Target target = targetOf(fs, name);
  TemporaryFile probe{fs, {}, {}};
  int error = 0;
  probe.path = underATemporaryName(
      target.path,
      [&](const std::string& path) {
        probe.file = FileDescriptor(fs, fs.create(path.c_str(), 0600));
        return static_cast<bool>(probe.file);
      },
      error);
  if (probe.path.empty()) throw fileError(error, FileAction::kOpenForWriting, name);
}

void SafeWriter::checkReplaceable(FileSystem& fs, const std::string& name,
                                  const std::string& backupName) {
  checkReplaceable(fs, name);
  // The backup goes into the same folder, which the probe has shown writable; only a
  // folder in its place keeps the old file from taking the name.
  const std::string backup = backupPathOf(fs, name, backupName);
  struct stat info;
  if (fs.lstat(backup.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    throw refusal(backup, "it is a folder");
  }
}

std::string SafeWriter::backupPathOf(FileSystem& fs, const std::string& name,
                                     const std::string& backupName) {
  const std::string found = findFileName(fs, name);
  std::string target = found;
  if (!followLinks(fs, target)) throw fileError(errno, FileAction::kOpenForWriting, name);
  return backupBeside(target, found, backupName);
}

}  // namespace vrxu
