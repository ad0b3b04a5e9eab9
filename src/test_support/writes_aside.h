// WritesAside: the real file system, except that what is written never reaches a
// file: it is dropped, or kept in a string the caller gives; a flush does nothing and
// the new version of a file is removed instead of renamed over the old one, which
// stays as it was. For measuring a run's own work apart from the disk, and for
// looking at the bytes the writer makes.
#pragma once

#include <string>
#include <vector>

#include "test_support/forwarding_file_system.h"

namespace vrxu::testing {

class WritesAside final : public ForwardingFileSystem {
 public:
  explicit WritesAside(std::string* kept = nullptr) : kept_(kept) {}

  ssize_t write(int, const void* b, size_t n) override {
    if (kept_ != nullptr) kept_->append(static_cast<const char*>(b), n);
    return static_cast<ssize_t>(n);
  }
  int fsync(int) override { return 0; }
  int rename(const char* from, const char*) override { return unlink(from); }

 private:
  std::string* kept_;
};

}  // namespace vrxu::testing
