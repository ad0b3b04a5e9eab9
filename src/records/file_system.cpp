/*
 * Hands file operations to the operating system, leaving results and errno for the caller to
 * judge; an interrupted read, for one, is not retried here.
 */
#include "records/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/platform.h"

namespace vrxu {

int SystemFileSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t SystemFileSystem::read(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, count);
}
ssize_t SystemFileSystem::write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
int SystemFileSystem::fsync(int fd) { return ::fsync(fd); }
int SystemFileSystem::close(int fd) { return ::close(fd); }
// O_EXCL makes this fail with EEXIST when the name is taken, even by a dangling link, so no
// existing file is opened or cut short.
int SystemFileSystem::create(const char* path, mode_t mode) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}
int SystemFileSystem::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemFileSystem::fchown(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int SystemFileSystem::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int SystemFileSystem::lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int SystemFileSystem::stat(const char* path, struct stat* info) { return ::stat(path, info); }
int SystemFileSystem::access(const char* path, int mode) {
  // AT_EACCESS asks for the effective user and group, which open goes by too; plain access() would
  // ask for the real ones.
  return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}
// The count returned is the length: no terminating null is added.
ssize_t SystemFileSystem::readlink(const char* path, char* buffer, size_t size) {
  return ::readlink(path, buffer, size);
}
int SystemFileSystem::rename(const char* from, const char* to) { return std::rename(from, to); }
int SystemFileSystem::unlink(const char* path) { return ::unlink(path); }
int SystemFileSystem::link(const char* from, const char* to) { return ::link(from, to); }
int SystemFileSystem::lock(int fd) { return platform::lockWithoutWaiting(fd); }

// Names are appended in no set order, and those read before a failure stay in `names`.
bool SystemFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  // readdir returns null both at the end and on an error; only errno, cleared first, tells them
  // apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // Kept aside because closedir may change errno.
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

}  // namespace vrxu
