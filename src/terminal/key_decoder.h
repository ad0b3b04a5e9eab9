// Key decoding: what the terminal sends (characters, and keys that the input layer has
// already recognised, by the program's own numbers) becomes one key text. A sequence that names no
// key the program knows is read to its end and swallowed, so that it never arrives as several keys
// (an unknown arrow variant must not reach the program as Esc, "[", "A"). A paste that
// the terminal marks (ESC [ 200 ~ to ESC [ 201 ~) becomes one paste key, and a glyph of
// a control code typed is a glyph character (console/keys.h).
#pragma once

#include <string>

namespace vrxu {

// The keys that a terminal sends as a sequence and the input layer recognises whole,
// by the program's own numbers: the input maps what ncurses recognised onto them.
enum class SequenceKey {
  kUnknown,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kBackTab,
  kBackspace,
  kEnter,  // the keypad's
  kCtrlLeft,
  kCtrlRight,
  kCtrlHome,
  kCtrlEnd,
  kCtrlPageUp,
  kCtrlPageDown,
  kResize,  // not a key: the window changed its size
  // F1 to F63 as terminals number them, F13 and up carrying modifiers: kF1 + n - 1.
  kF1 = 100,
  kF63 = kF1 + 62,
};
inline constexpr int functionKeyNumber(int n) { return static_cast<int>(SequenceKey::kF1) + n - 1; }

// One unit of terminal input: a character, a key recognised whole, or one byte of a
// UTF-8 sequence, which the decoder puts together with the bytes that follow it.
struct Input {
  enum class Kind { kNone, kCharacter, kKeyCode, kByte };
  Kind kind = Kind::kNone;
  int value = 0;  // a Unicode code point (-1: none), a SequenceKey, or a byte
  int raw = 0;    // what the terminal gave, to give back when the unit is unread

  static Input character(int c, int raw) { return {Kind::kCharacter, c, raw}; }
  static Input character(int c) { return {Kind::kCharacter, c, c}; }
  static Input keyCode(SequenceKey k, int raw = 0) {
    return {Kind::kKeyCode, static_cast<int>(k), raw};
  }
  static Input functionKeyCode(int n, int raw = 0) {
    return {Kind::kKeyCode, functionKeyNumber(n), raw};
  }
  bool is(SequenceKey k) const { return kind == Kind::kKeyCode && value == static_cast<int>(k); }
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

// What the decoder needs to know of the terminal, found when it starts.
struct KeyCodeTable {
  // The Linux console numbers Shift+F3 to Shift+F10 as F13 to F20; xterm-like
  // descriptions number Shift+F1 to Shift+F12 as F13 to F24.
  bool linuxFunctionKeys = false;
  int escapeDelayMs = 100;  // how long the rest of a sequence may take to arrive
};

// The key text for `first` and whatever belongs with it; the empty text when the
// input names no key of the program. A UTF-8 sequence that is broken off (a byte that
// cannot continue it, or none within the escape delay) names no key, and the unit that
// broke it is left to be read as the key it is.
std::string decodeKey(const Input& first, InputReader& reader, const KeyCodeTable& table);

}  // namespace vrxu
