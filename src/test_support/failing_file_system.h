// FailingFileSystem: the real file system, except that one chosen call fails with a
// chosen errno (the nth call of that operation, or the nth call of any), that writes
// store fewer bytes, or that something happens (a signal arrives) just before a chosen
// call. It notes where each rename put a file.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_support/forwarding_file_system.h"

namespace vrxu::testing {

class FailingFileSystem final : public ForwardingFileSystem {
 public:
  enum class Op {
    kOpen,
    kRead,
    kWrite,
    kFsync,
    kClose,
    kCreate,
    kFchmod,
    kRename,
    kListFolder,
    kLock,
    kLink
  };

  // The nth call (1 = the next one) of `op` fails with `error`.
  void failCall(Op op, int error, int nth = 1) { failures_[op] = {nth, error}; }
  // The nth call of any of the operations above fails with `error`; whether it has.
  void failAnyCall(int error, int nth) { anyFailure_ = {nth, error}; }
  bool failedAnyCall() const { return anyFailure_.nth == 0; }
  // Where the renames that succeeded put their files, in order.
  const std::vector<std::string>& renamedTo() const { return renamed_; }
  // `action` runs just before the nth call of `op`, which then goes ahead.
  void beforeCall(Op op, std::function<void()> action, int nth = 1) {
    actions_[op] = {nth, std::move(action)};
  }
  // Each write stores at most `bytes` bytes (a short write, then the caller goes on).
  void limitWrites(size_t bytes) { writeLimit_ = bytes; }
  int calls(Op op) const {
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
  }

  int open(const char* path, int flags, mode_t mode) override {
    return shouldFail(Op::kOpen) ? -1 : ForwardingFileSystem::open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, size_t count) override {
    return shouldFail(Op::kRead) ? -1 : ForwardingFileSystem::read(fd, buffer, count);
  }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    if (shouldFail(Op::kWrite)) return -1;
    return ForwardingFileSystem::write(fd, buffer, count < writeLimit_ ? count : writeLimit_);
  }
  int fsync(int fd) override {
    return shouldFail(Op::kFsync) ? -1 : ForwardingFileSystem::fsync(fd);
  }
  int close(int fd) override {
    if (shouldFail(Op::kClose)) {
      ForwardingFileSystem::close(fd);  // the descriptor is gone either way, as with a real close
      errno = failedErrno_;
      return -1;
    }
    return ForwardingFileSystem::close(fd);
  }
  int create(const char* path, mode_t mode) override {
    return shouldFail(Op::kCreate) ? -1 : ForwardingFileSystem::create(path, mode);
  }
  int fchmod(int fd, mode_t mode) override {
    return shouldFail(Op::kFchmod) ? -1 : ForwardingFileSystem::fchmod(fd, mode);
  }
  int rename(const char* from, const char* to) override {
    if (shouldFail(Op::kRename)) return -1;
    const int renamed = ForwardingFileSystem::rename(from, to);
    if (renamed == 0) renamed_.push_back(to);
    return renamed;
  }
  int link(const char* from, const char* to) override {
    return shouldFail(Op::kLink) ? -1 : ForwardingFileSystem::link(from, to);
  }
  int lock(int fd) override { return shouldFail(Op::kLock) ? -1 : ForwardingFileSystem::lock(fd); }
  bool listFolder(const std::string& folder, std::vector<std::string>& names) override {
    return shouldFail(Op::kListFolder) ? false : ForwardingFileSystem::listFolder(folder, names);
  }

 private:
  struct Failure {
    int nth;
    int error;
  };

  bool shouldFail(Op op) {
    ++calls_[op];
    if (auto action = actions_.find(op); action != actions_.end() && --action->second.nth == 0) {
      const std::function<void()> run = std::move(action->second.run);
      actions_.erase(action);
      run();
    }
    if (anyFailure_.nth > 0 && --anyFailure_.nth == 0) {
      failedErrno_ = errno = anyFailure_.error;
      return true;
    }
    auto it = failures_.find(op);
    if (it == failures_.end() || --it->second.nth > 0) return false;
    failedErrno_ = errno = it->second.error;
    failures_.erase(it);
    return true;
  }

  struct Action {
    int nth;
    std::function<void()> run;
  };

  std::map<Op, Action> actions_;
  std::map<Op, Failure> failures_;
  Failure anyFailure_{-1, 0};
  std::vector<std::string> renamed_;
  std::map<Op, int> calls_;
  size_t writeLimit_ = static_cast<size_t>(-1);
  int failedErrno_ = 0;
};

}  // namespace vrxu::testing
