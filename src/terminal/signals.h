// How the program meets signals. SIGTERM, SIGHUP and SIGINT are only noted (and wake
// the key wait through a pipe); the program acts on them at its next safe point, the
// next key wait or the hand-over, so that a file being written is finished or
// discarded whole. They stay noted until the program ends or starts another (which
// gets their default actions), so that a second hang-up while the terminal is given
// back cannot end it by the signal itself. SIGTSTP (a suspend) is noted too, and acted
// on at the next key wait. Every other signal that ends a program gets a handler that
// puts the terminal back (async-signal-safe calls only), writes the standard-error
// line that must not be lost, and then takes the signal's default action. A signal
// that the program was started with ignored (nohup, trap '' HUP) stays ignored.
// The state lives in the process (signal handlers can reach nothing else); the
// terminal sets it up and tears it down.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace vrxu::signals {

// Installs every handler. `wakeFd` (or -1) gets one byte for each noted signal.
// Throws std::runtime_error when a handler cannot be installed; none is left then.
void install(int wakeFd);
// Puts every handler back as it was before install; a noted signal stays noted.
void uninstall();

int pending();  // the noted signal, or 0

// Whether a suspend was asked for since the last call (which forgets it).
bool takeSuspend();
// Stops the program as a suspend does by default, until it is continued; then notes
// the next suspend again.
void stopUntilContinued();

// No more wakes: the pipe is about to be closed.
void stopWaking();

// Every handled signal held back while it lives (the terminal being given back, step
// by step); those that came meanwhile are acted on when it ends.
class HeldBack {
 public:
  HeldBack();
  ~HeldBack();
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;

 private:
  sigset_t previous_;
};

// What the handlers of the other signals do to the terminal: set `modes` on `fd` and
// send `exitSequence` (at most 255 bytes are kept) to it.
void setTerminalRestore(int fd, const termios& modes, std::string_view exitSequence);
void clearTerminalRestore();

// A line for standard error, without its line end, that a signal ending the program
// must not lose (the fatal error report's line); the empty text forgets it. At most
// 511 bytes are kept.
void setLastWords(std::string_view line);

}  // namespace vrxu::signals
