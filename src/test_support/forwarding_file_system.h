// ForwardingFileSystem: the real file system, call for call. A fake derives from it
// and overrides only the calls it changes, so that a call added to FileSystem needs no
// copy in every fake.
#pragma once

#include <string>
#include <vector>

#include "records/file_system.h"

namespace vrxu::testing {

// Each method hands its arguments to the one SystemFileSystem held here and returns the result as
// it comes, with nothing run afterwards, so the caller sees the errno that the real call left. An
// override that still wants the real effect calls ForwardingFileSystem:: by name, as
// FailingFileSystem does.
class ForwardingFileSystem : public FileSystem {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return real_.open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, size_t count) override {
    return real_.read(fd, buffer, count);
  }
  // The number of bytes stored goes back unchanged, so an override that passes on a smaller count
  // makes a short write: with 10 bytes asked for and 4 passed on, the caller is told of 4 at most.
  ssize_t write(int fd, const void* buffer, size_t count) override {
    return real_.write(fd, buffer, count);
  }
  int fsync(int fd) override { return real_.fsync(fd); }
  int close(int fd) override { return real_.close(fd); }
  int create(const char* path, mode_t mode) override { return real_.create(path, mode); }
  int fchmod(int fd, mode_t mode) override { return real_.fchmod(fd, mode); }
  int fchown(int fd, uid_t owner, gid_t group) override { return real_.fchown(fd, owner, group); }
  int fstat(int fd, struct stat* info) override { return real_.fstat(fd, info); }
  int lstat(const char* path, struct stat* info) override { return real_.lstat(path, info); }
  int stat(const char* path, struct stat* info) override { return real_.stat(path, info); }
  int access(const char* path, int mode) override { return real_.access(path, mode); }
  ssize_t readlink(const char* path, char* buffer, size_t size) override {
    return real_.readlink(path, buffer, size);
  }
  int rename(const char* from, const char* to) override { return real_.rename(from, to); }
  int unlink(const char* path) override { return real_.unlink(path); }
  int link(const char* from, const char* to) override { return real_.link(from, to); }
  int lock(int fd) override { return real_.lock(fd); }
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override {
    return real_.listFolder(folder, names);
  }

 private:
  // A separate object, not a base: a method that it calls on itself does not come back through the
  // overrides of a derived class.
  SystemFileSystem real_;
};

}  // namespace vrxu::testing
