// Terminal: what the screen model needs from a real or a scripted terminal. It draws
// a finished frame and delivers keys as the program's key texts: one byte for an
// ordinary key, or the byte 0 followed by the PC scan code for an extended key. It
// also tells the signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), which
// the program acts on at its next safe point. The interface belongs to the screen
// model; the terminals themselves (the real one, a test's) live elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vrxu {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t foreground = 7;   // PC text attribute 0 to 15
  bool operator==(const Cell&) const = default;
};

// One frame: every cell, the background display colour (0 to 63, shown behind every
// cell), how many bells have rung and how often the whole screen was cleared since the
// program started, where the cursor stands and where the block stands (the program
// draws its own block; the terminal's cursor stays hidden where it can).
struct Frame {
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  int background = 0;
  unsigned bells = 0;
  unsigned clears = 0;  // a frame after a clear repaints the whole terminal
  int cursorRow = 1;
  int cursorColumn = 1;  // 81 after a character in column 80
  // The block that marks where typing goes, as the screen that drew it placed it; 0:
  // none stands. Only it is the block: the same glyph in a stored text is a character.
  int blockRow = 0;
  int blockColumn = 0;
  // Where the answer to a question on the screen goes, right after it (a question
  // without a block); 0: none. A terminal that cannot hide its cursor puts it there.
  int answerRow = 0;
  int answerColumn = 0;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Takes what is waiting, if anything: its key text, or the empty text when nothing
  // was waiting or what was names no key. Never blocks.
  virtual std::string pollKey() = 0;
  // Throws away everything typed ahead.
  virtual void discardTypeAhead() = 0;
  // Draws the frame if no key is waiting already, then blocks until a key arrives.
  virtual std::string waitKey(const Frame& frame) = 0;
  // Draws the frame now (before the program gives up the terminal).
  virtual void show(const Frame& frame) = 0;
  // A short pause that the user can see (the fatal error report uses it).
  virtual void pause(int milliseconds) = 0;
  // The rows the window shows now: 25 or more where the whole screen fits.
  virtual int rows() const = 0;
  // True when keyboard and screen are a real terminal that a person looks at.
  virtual bool interactive() const = 0;
  // The signal noted that asks the program to end, or 0.
  virtual int pendingSignal() const = 0;
  // A line for standard error, without its line end, that a signal ending the program
  // at once must not lose (the fatal error report's line); the empty text forgets it.
  virtual void keepLastWords(const std::string& line) = 0;
};

}  // namespace vrxu
