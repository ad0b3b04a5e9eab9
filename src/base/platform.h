// What differs between the systems the editor builds on (Linux, the BSDs, macOS): the
// few calls and names that are not the same everywhere, each with a fallback, so that
// no other file needs a guard. It owns nothing.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <span>

namespace vrxu::platform {

// A pipe whose two ends are non-blocking and closed when another program is started.
// Returns false with errno set when it cannot be made.
bool openWakePipe(int fds[2]);

// Whether `error` says that a drive holds no medium, or a medium of a kind it cannot
// handle (errno values that not every system has).
bool isNoMediumError(int error);
bool isMediumTypeError(int error);

// The signals beyond the standard ones whose default action ends the program (the
// power-failure and stack-fault signals, where they exist), then the real-time ones.
std::span<const int> moreEndingSignals();

// An exclusive lock on the open file or folder `fd`, without waiting: returns 0, or -1
// with errno set (EWOULDBLOCK when another program holds it).
int lockWithoutWaiting(int fd);

// When the file was last written, to the nanosecond where the system keeps it.
timespec modifiedTime(const struct stat& info);

}  // namespace vrxu::platform
