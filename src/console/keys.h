// The program's key texts: an ordinary key is its one byte ("\r" for Enter); an
// extended key is the byte 0 followed by its PC scan code.
#pragma once

#include <cstdint>
#include <string>

namespace vrxu::keys {

inline std::string extended(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

inline constexpr char kEnter = 13;
inline constexpr char kTab = 9;
inline constexpr char kEscape = 27;
inline constexpr char kBackspace = 8;

namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10: 59 to 68
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF1 = 84;    // to 93
inline constexpr std::uint8_t kCtrlF1 = 94;     // to 103
inline constexpr std::uint8_t kAltF1 = 104;     // to 113
inline constexpr std::uint8_t kShiftF11 = 135;  // Shift+F12 136, Ctrl 137 138, Alt 139 140
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt+1 to Alt+9, Alt+0: 120 to 129
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;
}  // namespace scan

// The scan code of Alt with a letter (either case), by the rows of the PC keyboard;
// 0 for any other character.
std::uint8_t altLetterScanCode(char letter);

}  // namespace vrxu::keys
