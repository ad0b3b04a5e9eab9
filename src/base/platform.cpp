/*
 * Settles each difference between systems by a preprocessor choice inside the function; a constant
 * that the system lacks gives false or is left out of the list.
 */
#include "base/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace vrxu::platform {

bool openWakePipe(int fds[2]) {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
  return ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0;
#else
  if (::pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and
    // O_NONBLOCK is added to them.
    const int flags = ::fcntl(fds[i], F_GETFL);
    if (::fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0 || flags < 0 ||
        ::fcntl(fds[i], F_SETFL, flags | O_NONBLOCK) != 0) {
      // close() may overwrite errno, so the failed call's value is put back for the caller.
      const int error = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      errno = error;
      return false;
    }
  }
  return true;
#endif
}

bool isNoMediumError([[maybe_unused]] int error) {
#ifdef ENOMEDIUM
  return error == ENOMEDIUM;
#else
  return false;
#endif
}

bool isMediumTypeError([[maybe_unused]] int error) {
#ifdef EMEDIUMTYPE
  return error == EMEDIUMTYPE;
#else
  return false;
#endif
}

std::span<const int> moreEndingSignals() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const std::vector<int> kSignals = [] {
    std::vector<int> numbers;
#ifdef SIGPWR
    numbers.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    numbers.push_back(SIGSTKFLT);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
#endif
    return numbers;
  }();
  return kSignals;
}

int lockWithoutWaiting(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

timespec modifiedTime(const struct stat& info) {
#if defined(__APPLE__)
  return info.st_mtimespec;
#else
  return info.st_mtim;
#endif
}

}  // namespace vrxu::platform
