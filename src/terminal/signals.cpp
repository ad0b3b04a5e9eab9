#include "terminal/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/platform.h"

namespace vrxu::signals {

namespace {

// Noted and acted on later.
constexpr int kNoted[] = {SIGTERM, SIGHUP, SIGINT};
// Signals whose default action ends the program (SIGKILL cannot be caught); the
// platform adds its own and the real-time ones.
constexpr int kEnding[] = {SIGQUIT,   SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,
                           SIGFPE,    SIGILL,  SIGTRAP, SIGSYS,  SIGIO};

// The actions that install() replaced, put back by uninstall().
struct Replaced {
  int number;
  struct sigaction previous;
};
std::vector<Replaced> gReplaced;

// The handlers read these. A length is published only after the bytes it covers
// (release), and read before them (acquire), so a handler never sees bytes half set.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> gNoted{0};
std::atomic<bool> gSuspend{false};
std::atomic<int> gWakeFd{-1};

std::atomic<int> gTerminalFd{-1};
termios gModes;
char gExitSequence[256];
std::atomic<int> gExitLength{0};

char gLastWords[512];
std::atomic<int> gLastWordsLength{0};

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t wrote = ::write(fd, bytes, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
}

void wake() {
  if (const int fd = gWakeFd.load(std::memory_order_acquire); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  }
}

void onNoted(int number) {
  const int saved = errno;
  gNoted.store(number, std::memory_order_release);
  wake();
  errno = saved;
}

void onSuspend(int) {
  const int saved = errno;
  gSuspend.store(true, std::memory_order_release);
  wake();
  errno = saved;
}

void onEnding(int number) {
  // Writing to a reader that went away must not end the program before it is done.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  if (const int fd = gTerminalFd.load(std::memory_order_acquire); fd >= 0) {
    ::tcsetattr(fd, TCSANOW, &gModes);
    writeAll(fd, gExitSequence,
             static_cast<std::size_t>(gExitLength.load(std::memory_order_acquire)));
  }
  if (const int length = gLastWordsLength.load(std::memory_order_acquire); length > 0) {
    writeAll(STDERR_FILENO, gLastWords, static_cast<std::size_t>(length));
  }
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

// Installs `handler` for `number` unless the program was started with it ignored.
// `backToDefault`: uninstall gives the signal its default action rather than the
// handler it found (the terminal library's own, which would end with another status).
void take(int number, void (*handler)(int), bool backToDefault) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a key wait must wake
  struct sigaction previous = {};
  if (::sigaction(number, nullptr, &previous) != 0) {
    throw std::runtime_error("cannot look at signal " + std::to_string(number) + ": " +
                             std::strerror(errno));
  }
  if (previous.sa_handler == SIG_IGN) return;  // started ignored (nohup): stays so
  if (::sigaction(number, &action, nullptr) != 0) {
    throw std::runtime_error("cannot handle signal " + std::to_string(number) + ": " +
                             std::strerror(errno));
  }
  if (backToDefault) {
    previous = {};
    previous.sa_handler = SIG_DFL;
    sigemptyset(&previous.sa_mask);
  }
  gReplaced.push_back({number, previous});
}

}  // namespace

void install(int wakeFd) {
  gWakeFd.store(wakeFd, std::memory_order_release);
  gReplaced.reserve(std::size(kNoted) + 1 + std::size(kEnding) +
                    platform::moreEndingSignals().size());
  try {
    for (const int number : kNoted) take(number, onNoted, true);
    take(SIGTSTP, onSuspend, true);
    for (const int number : kEnding) take(number, onEnding, false);
    for (const int number : platform::moreEndingSignals()) take(number, onEnding, false);
  } catch (...) {
    uninstall();
    throw;
  }
}

void uninstall() {
  for (auto it = gReplaced.rbegin(); it != gReplaced.rend(); ++it) {
    ::sigaction(it->number, &it->previous, nullptr);
  }
  gReplaced.clear();
  gWakeFd.store(-1, std::memory_order_release);
}

int pending() { return gNoted.load(std::memory_order_acquire); }

bool takeSuspend() { return gSuspend.exchange(false, std::memory_order_acq_rel); }

void stopUntilContinued() {
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction noted = {};
  ::sigaction(SIGTSTP, &stop, &noted);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // returns once the program is continued
  ::sigaction(SIGTSTP, &noted, nullptr);
}

void stopWaking() { gWakeFd.store(-1, std::memory_order_release); }

HeldBack::HeldBack() {
  sigset_t all;
  sigemptyset(&all);
  for (const int number : kNoted) sigaddset(&all, number);
  sigaddset(&all, SIGTSTP);
  // Those that come from outside; a fault (SIGSEGV and the like) cannot wait.
  for (const int number : kEnding) {
    const bool fault = number == SIGSEGV || number == SIGBUS || number == SIGFPE ||
                       number == SIGILL || number == SIGTRAP || number == SIGSYS;
    if (!fault) sigaddset(&all, number);
  }
  for (const int number : platform::moreEndingSignals()) sigaddset(&all, number);
  ::sigprocmask(SIG_BLOCK, &all, &previous_);
}

HeldBack::~HeldBack() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void setTerminalRestore(int fd, const termios& modes, std::string_view exitSequence) {
  gTerminalFd.store(-1, std::memory_order_release);
  gModes = modes;
  const std::size_t length = std::min(exitSequence.size(), sizeof gExitSequence - 1);
  std::memcpy(gExitSequence, exitSequence.data(), length);
  gExitLength.store(static_cast<int>(length), std::memory_order_release);
  gTerminalFd.store(fd, std::memory_order_release);
}

void clearTerminalRestore() { gTerminalFd.store(-1, std::memory_order_release); }

void setLastWords(std::string_view line) {
  gLastWordsLength.store(0, std::memory_order_release);
  if (line.empty()) return;
  const std::size_t length = std::min(line.size(), sizeof gLastWords - 2);
  std::memcpy(gLastWords, line.data(), length);
  gLastWords[length] = '\n';
  gLastWordsLength.store(static_cast<int>(length + 1), std::memory_order_release);
}

}  // namespace vrxu::signals
