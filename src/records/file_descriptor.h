// FileDescriptor: an open descriptor of a FileSystem, closed when its owner goes. The
// one owner of descriptors in the program: whatever opens a file holds one, so that
// no way out (an exception included) leaves a descriptor open.
#pragma once

#include <utility>

#include "records/file_system.h"

namespace vrxu {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes `fd` over, if it is one (not negative).
  FileDescriptor(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept
      : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fs_ = other.fs_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes it now, telling whether that went well (errno set when not); the
  // descriptor is gone either way.
  bool close() {
    if (fd_ < 0) return true;
    const int fd = std::exchange(fd_, -1);
    return fs_->close(fd) == 0;
  }
  void reset() noexcept {
    if (fd_ >= 0) fs_->close(std::exchange(fd_, -1));
  }

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

}  // namespace vrxu
