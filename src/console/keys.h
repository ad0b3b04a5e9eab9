// The program's key texts: an ordinary key is its one byte ("\r" for Enter); an
// extended key is the byte 0 followed by its PC scan code. Two more kinds come from
// terminals of today and start with the byte 0 as well, so that no choice or question
// takes them for a key it knows: a character typed as the glyph of a control code, a
// character without a glyph, and a paste.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// A character typed (or pasted) as the glyph of a control code, such as the note for
// 13 or the smiling face for 1: a character, never the key of that code (the note is
// no Enter). The byte 0, a mark, and the byte.
inline constexpr char kGlyphMark = '\xFE';
inline std::string glyphCharacter(std::uint8_t byte) {
  return std::string{'\0', kGlyphMark, static_cast<char>(byte)};
}
// The byte of a glyph character; nothing for any other key.
inline std::optional<std::uint8_t> glyphCharacterByte(std::string_view key) {
  if (key.size() != 3 || key[0] != '\0' || key[1] != kGlyphMark) return std::nullopt;
  return static_cast<std::uint8_t>(key[2]);
}

// A character typed that code page 437 has no glyph for (the euro sign, an emoji): a
// key that types nothing, which a field refuses. The byte 0 and a mark.
inline constexpr char kNoGlyphMark = '\xFD';
inline std::string characterWithoutGlyph() { return std::string{'\0', kNoGlyphMark}; }

// Text pasted into the terminal (where it marks a paste as such): typing, never keys.
// The byte 0, a mark, and the pasted characters as code page 437 bytes, line breaks,
// tabs and other control codes left out; a byte below 32 or 127 in it is the glyph of
// that code.
inline constexpr char kPasteMark = '\xFF';
inline std::string paste(std::string_view characters) {
  std::string key{'\0', kPasteMark};
  key += characters;
  return key;
}
// The characters of a paste; nothing for any other key.
inline std::optional<std::string_view> pastedCharacters(std::string_view key) {
  if (key.size() < 2 || key[0] != '\0' || key[1] != kPasteMark) return std::nullopt;
  return key.substr(2);
}

}  // namespace vrxu::keys
