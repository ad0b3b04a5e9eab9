// A library for the end-to-end journeys, loaded with LD_PRELOAD: writes to a terminal
// fail with EIO once the file that VRXU_FAIL_WRITES names exists, as when the
// terminal goes away under a program that is still drawing on it.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  const char* trigger = std::getenv("VRXU_FAIL_WRITES");
  struct stat info;
  if (trigger != nullptr && ::isatty(fd) == 1 && ::stat(trigger, &info) == 0) {
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, count);
}
