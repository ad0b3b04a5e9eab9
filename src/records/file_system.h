// FileSystem: the seam between the record files and the operating system. Every
// system call that reading or safely replacing a file makes goes through it, so that
// tests can make any one of them fail with a chosen errno. SystemFileSystem passes
// each call straight to the kernel; it holds no state. main() owns the one real file
// system and hands it to whatever reads or writes a file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vrxu {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each returns what the system call returns and leaves errno set on failure.
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t count) = 0;
  virtual ssize_t write(int fd, const void* buffer, size_t count) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  // A new file that must not exist yet, for writing, closed when another program is
  // started: open with O_CREAT | O_EXCL; `mode` less the umask.
  virtual int create(const char* path, mode_t mode) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  virtual int fstat(int fd, struct stat* info) = 0;
  virtual int lstat(const char* path, struct stat* info) = 0;
  virtual int stat(const char* path, struct stat* info) = 0;  // follows symbolic links
  virtual int access(const char* path, int mode) = 0;         // as seen with the effective ids
  virtual ssize_t readlink(const char* path, char* buffer, size_t size) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int link(const char* from, const char* to) = 0;  // a second name, no symlink
  // An exclusive lock on the open file or folder, without waiting (EWOULDBLOCK when
  // another program holds it); closing the last descriptor of it releases it.
  virtual int lock(int fd) = 0;
  // The names in a folder ("." and ".." left out); false with errno set on failure.
  virtual bool listFolder(const std::string& folder, std::vector<std::string>& names) = 0;
};

class SystemFileSystem final : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t count) override;
  ssize_t write(int fd, const void* buffer, size_t count) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int create(const char* path, mode_t mode) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int fstat(int fd, struct stat* info) override;
  int lstat(const char* path, struct stat* info) override;
  int stat(const char* path, struct stat* info) override;
  int access(const char* path, int mode) override;
  ssize_t readlink(const char* path, char* buffer, size_t size) override;
  int rename(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int link(const char* from, const char* to) override;
  int lock(int fd) override;
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override;
};

}  // namespace vrxu
