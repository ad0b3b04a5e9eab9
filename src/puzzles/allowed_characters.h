// What a puzzle's texts may hold, wherever they are typed or brought in: the 49
// characters of a puzzle line (the vowels, a blank, the consonants, the digits and
// twelve marks, in that order; a key is compared with them after upper-casing), and the
// bytes a clue or a response may hold.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace vrxu {

inline constexpr std::string_view kAllowedCharacters =
    "AEIOU BCDFGHJKLMNPQRSTVWXYZ0123456789!&'*+-.,/=?_";
static_assert(kAllowedCharacters.size() == 49);

// The same characters as a table by byte, made from them once.
inline constexpr std::array<bool, 256> kAllowedByByte = [] {
  std::array<bool, 256> allowed{};
  for (const char a : kAllowedCharacters) allowed[static_cast<unsigned char>(a)] = true;
  return allowed;
}();

// Whether `c` (already in upper case) may stand in a puzzle line.
constexpr bool isAllowedCharacter(char c) { return kAllowedByByte[static_cast<unsigned char>(c)]; }

// Whether `byte` may stand in a clue or a response that is typed anew. A record line
// cannot carry a zero byte, a double quote or a Ctrl+Z inside a text: the first is
// dropped when the file is read, the second would end the text early, the third the
// whole file. Nor does a text take the codes that the screen acts on: stored, they
// would wipe or move the screen wherever the text is shown.
constexpr bool mayStandInText(std::uint8_t byte) {
  return byte != 0 && byte != '"' && byte != 0x1A && !isControlCode(byte);
}

}  // namespace vrxu
