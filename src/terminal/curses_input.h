// Input of the real terminal, through ncurses: units read byte by byte (a key that
// ncurses recognised, by the program's own number, a character, one byte of a UTF-8
// sequence) and put back when the key decoder read too far; the key sequences taught
// to ncurses at start and the codes learnt from the terminal's description, which only
// this room knows; and the wake pipe that a signal writes to, so that a wait for input
// wakes for a signal as well. It owns the pipe; the terminal it reads must have been
// set up (newterm) before, and is the session's.
#pragma once

#include <curses.h>

#include <map>

#include "terminal/key_decoder.h"

namespace vrxu {

class CursesInput final : public InputReader {
 public:
  // In a UTF-8 locale the bytes above 127 are given one by one, for the decoder to put
  // together; in another locale each is the character it stands for there.
  explicit CursesInput(bool utf8) : utf8_(utf8) {}
  ~CursesInput() override { closeWakePipe(); }
  CursesInput(const CursesInput&) = delete;
  CursesInput& operator=(const CursesInput&) = delete;

  Input read(int timeoutMs) override;
  void unread(const Input& input) override;

  // Sets the escape delay (100 ms unless ESCDELAY says otherwise), teaches ncurses the
  // sequences that terminals commonly send where the description lacks them, and
  // learns the codes that differ between descriptions.
  void learnTheKeys();
  const KeyCodeTable& keys() const { return keys_; }

  // The pipe's write end, for the signal handlers; throws std::runtime_error when the
  // pipe cannot be made.
  int openWakePipe();
  void closeWakePipe();
  // Sleeps until input arrives or the pipe is written to, and empties the pipe, so
  // that a signal noted once never keeps a wait from sleeping. Returns false when the
  // input has ended (the terminal has gone away: as good as a hang-up).
  bool sleep();
  void drainWakePipe() const;
  // Waits at most `milliseconds`, or until the pipe is written to.
  void pause(int milliseconds);

 private:
  // The program's number for a key code of ncurses.
  SequenceKey keyOf(int code) const;

  bool utf8_;
  KeyCodeTable keys_;
  // Key codes that differ between terminal descriptions, learnt at start: Ctrl with the
  // cursor keys, and codes that stand for a standard key code (an extended name such
  // as kcbt2 that the description gives to a sequence of Shift+Tab).
  struct CtrlCodes {
    int left = -1;
    int right = -1;
    int home = -1;
    int end = -1;
    int pageDown = -1;
    int pageUp = -1;
  } ctrl_;
  std::map<int, int> aliases_;
  // The pad keys are read through, made at the first read; it belongs to the session's
  // screen, which frees it.
  WINDOW* pad_ = nullptr;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

}  // namespace vrxu
