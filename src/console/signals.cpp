/*
 * Handles signals that would end the program in two ways. One handler only stores the number and
 * writes a byte to a wake descriptor, so that ordinary code can act later through actOnPending().
 * The other puts the terminal back, writes a prepared line to standard error and lets the default
 * action end the process. Both work from globals filled beforehand, since a handler may not
 * allocate or lock.
 */
#include "console/signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "base/fatal_error.h"

namespace vrxu::signals {

namespace {

// Noted and acted on later.
constexpr int kNoted[] = {SIGTERM, SIGHUP, SIGINT};
// Signals whose default action ends the program (SIGKILL cannot be caught). The
// real-time signals end it as well; they are added in install().
constexpr int kEnding[] = {SIGQUIT,   SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,
                           SIGFPE,    SIGILL,  SIGTRAP, SIGSYS,  SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                           SIGSTKFLT
#endif
};

// The actions that install() replaced, put back by uninstall().
struct sigaction gPrevious[65];

volatile sig_atomic_t gNoted = 0;
volatile sig_atomic_t gWakeFd = -1;

volatile sig_atomic_t gTerminalFd = -1;
termios gModes;
char gExitSequence[256];
volatile sig_atomic_t gExitLength = 0;

char gLastWords[512];
volatile sig_atomic_t gLastWordsLength = 0;

// write() may take only a part: of 12 bytes with 5 written, the next round starts at the sixth
// with 7 left. An interrupted call is repeated; any other failure drops the rest.
void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, bytes, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
}

// A later signal overwrites the number. errno is put back because the handler may run between a
// failed call and the code that reads its errno.
void onNoted(int number) {
  const int saved = errno;
  gNoted = number;
  if (gWakeFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(gWakeFd, &byte, 1);
  }
  errno = saved;
}

void onEnding(int number) {
  // Writing to a reader that went away must not end the program before it is done.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  if (gTerminalFd >= 0) {
    ::tcsetattr(gTerminalFd, TCSANOW, &gModes);
    writeAll(gTerminalFd, gExitSequence, static_cast<std::size_t>(gExitLength));
  }
  if (gLastWordsLength > 0) {
    writeAll(STDERR_FILENO, gLastWords, static_cast<std::size_t>(gLastWordsLength));
  }
  // A signal is blocked while its own handler runs, so raise() alone would leave it pending: it is
  // unblocked first. For SIGPIPE this also replaces the ignoring set above.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(number, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(number);
}

template <typename Each>
void forEachEnding(Each each) {
  for (int number : kEnding) each(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) each(number);
}

void setAction(int number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a key wait must wake
  ::sigaction(number, &action, nullptr);
}

}  // namespace

void install(int wakeFd) {
  gWakeFd = wakeFd;
  for (int number : kNoted) setAction(number, onNoted);
  forEachEnding([](int number) {
    // The table has slots 0 to 64; a higher number would index past its end.
    if (number >= static_cast<int>(std::size(gPrevious))) return;
    struct sigaction action = {};
    action.sa_handler = onEnding;
    sigemptyset(&action.sa_mask);
    struct sigaction& previous = gPrevious[number];
    if (::sigaction(number, &action, &previous) != 0) return;
    // A signal that the program was started with ignored stays ignored.
    if (previous.sa_handler == SIG_IGN) ::sigaction(number, &previous, nullptr);
  });
}

void uninstall() {
  for (int number : kNoted) setAction(number, SIG_DFL);
  forEachEnding([](int number) {
    struct sigaction current = {};
    // A signal left ignored, or given another handler since, is not touched.
    if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == onEnding) {
      ::sigaction(number, &gPrevious[number], nullptr);
    }
  });
  gWakeFd = -1;
}

int pending() { return gNoted; }

void actOnPending() {
  if (gNoted != 0) throw SignalExit{gNoted};
}

void forget() { gNoted = 0; }

void setTerminalRestore(int fd, const termios& modes, std::string_view exitSequence) {
  // The descriptor goes first and comes back last, so that onEnding() arriving during the copy
  // finds -1 and skips the restore.
  gTerminalFd = -1;
  gModes = modes;
  const std::size_t length = std::min(exitSequence.size(), sizeof gExitSequence - 1);
  std::memcpy(gExitSequence, exitSequence.data(), length);
  gExitLength = static_cast<sig_atomic_t>(length);
  gTerminalFd = fd;
}

void clearTerminalRestore() { gTerminalFd = -1; }

void setLastWords(std::string_view line) {
  gLastWordsLength = 0;
  if (line.empty()) return;
  // Room stays for the line end: a 600-byte line keeps 510 bytes and gets length 511.
  const std::size_t length = std::min(line.size(), sizeof gLastWords - 2);
  std::memcpy(gLastWords, line.data(), length);
  gLastWords[length] = '\n';
  gLastWordsLength = static_cast<sig_atomic_t>(length + 1);
}

}  // namespace vrxu::signals
