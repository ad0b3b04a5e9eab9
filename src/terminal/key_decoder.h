// Key decoding: what the terminal sends (characters, and key codes that ncurses has
// already recognised) becomes one key text. A sequence that names no key the program
// knows is read to its end and swallowed, so that it never arrives as several keys
// (an unknown arrow variant must not reach the program as Esc, "[", "A"). A paste that
// the terminal marks (ESC [ 200 ~ to ESC [ 201 ~) becomes one paste key, and a glyph of
// a control code typed is a glyph character (console/keys.h).
#pragma once

#include <map>
#include <string>

namespace vrxu {

// One unit of terminal input: a character, a key code that ncurses has recognised, or
// one byte of a UTF-8 sequence, which the decoder puts together with the bytes that
// follow it.
struct Input {
  enum class Kind { kNone, kCharacter, kKeyCode, kByte };
  Kind kind = Kind::kNone;
  int value = 0;  // a Unicode code point (-1: none), an ncurses key code, or a byte
  int raw = 0;    // what the terminal gave, to give back when the unit is unread

  static Input character(int c, int raw) { return {Kind::kCharacter, c, raw}; }
  static Input character(int c) { return {Kind::kCharacter, c, c}; }
  static Input keyCode(int k) { return {Kind::kKeyCode, k, k}; }
  static Input byte(int b) { return {Kind::kByte, b, b}; }
  bool none() const { return kind == Kind::kNone; }
  bool isCharacter(int c) const { return kind == Kind::kCharacter && value == c; }
};

class InputReader {
 public:
  virtual ~InputReader() = default;
  // The next unit, waiting at most timeoutMs (0: only what has arrived already).
  virtual Input read(int timeoutMs) = 0;
  virtual void unread(const Input& input) = 0;
};

// Key codes that differ between terminal descriptions, found when the terminal starts.
struct KeyCodeTable {
  int ctrlLeft = -1;
  int ctrlRight = -1;
  int ctrlHome = -1;
  int ctrlEnd = -1;
  int ctrlPageDown = -1;
  int ctrlPageUp = -1;
  // The Linux console numbers Shift+F3 to Shift+F10 as F13 to F20; xterm-like
  // descriptions number Shift+F1 to Shift+F12 as F13 to F24.
  bool linuxFunctionKeys = false;
  int escapeDelayMs = 100;  // how long the rest of a sequence may take to arrive
  // Codes that stand for a standard key code (an extended name such as kcbt2 that the
  // description gives to a sequence of Shift+Tab).
  std::map<int, int> aliases;
};

// The key text for `first` and whatever belongs with it; the empty text when the
// input names no key of the program. A UTF-8 sequence that is broken off (a byte that
// cannot continue it, or none within the escape delay) names no key, and the unit that
// broke it is left to be read as the key it is.
std::string decodeKey(const Input& first, InputReader& reader, const KeyCodeTable& table);

}  // namespace vrxu
