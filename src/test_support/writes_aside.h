// WritesAside: the real file system, except that what is written never reaches a
// file: it is dropped, or kept in a string the caller gives; a flush does nothing and
// the new version of a file is removed instead of renamed over the old one, which
// stays as it was. For measuring a run's own work apart from the disk, and for
// looking at the bytes the writer makes.
#pragma once

#include <string>
#include <vector>

#include "records/file_system.h"

namespace vrxu::testing {

class WritesAside final : public FileSystem {
 public:
  explicit WritesAside(std::string* kept = nullptr) : kept_(kept) {}

  int open(const char* p, int f, mode_t m) override { return disk_.open(p, f, m); }
  ssize_t read(int fd, void* b, size_t n) override { return disk_.read(fd, b, n); }
  ssize_t write(int, const void* b, size_t n) override {
    if (kept_ != nullptr) kept_->append(static_cast<const char*>(b), n);
    return static_cast<ssize_t>(n);
  }
  int fsync(int) override { return 0; }
  int close(int fd) override { return disk_.close(fd); }
  int mkostemp(char* t, int f) override { return disk_.mkostemp(t, f); }
  int fchmod(int fd, mode_t m) override { return disk_.fchmod(fd, m); }
  int fchown(int fd, uid_t o, gid_t g) override { return disk_.fchown(fd, o, g); }
  int fstat(int fd, struct stat* i) override { return disk_.fstat(fd, i); }
  int lstat(const char* p, struct stat* i) override { return disk_.lstat(p, i); }
  int stat(const char* p, struct stat* i) override { return disk_.stat(p, i); }
  int access(const char* p, int m) override { return disk_.access(p, m); }
  ssize_t readlink(const char* p, char* b, size_t n) override { return disk_.readlink(p, b, n); }
  int rename(const char* from, const char*) override { return disk_.unlink(from); }
  int unlink(const char* p) override { return disk_.unlink(p); }
  int link(const char* from, const char* to) override { return disk_.link(from, to); }
  int lock(int fd) override { return disk_.lock(fd); }
  bool listFolder(const std::string& f, std::vector<std::string>& n) override {
    return disk_.listFolder(f, n);
  }

 private:
  SystemFileSystem disk_;
  std::string* kept_;
};

}  // namespace vrxu::testing
