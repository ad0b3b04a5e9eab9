// The 49 characters a puzzle line may hold: the vowels, a blank, the consonants, the
// digits and twelve marks, in that order. A key is compared with them after upper-casing.
#pragma once

#include <string_view>

namespace vrxu {

inline constexpr std::string_view kAllowedCharacters =
    "AEIOU BCDFGHJKLMNPQRSTVWXYZ0123456789!&'*+-.,/=?_";
static_assert(kAllowedCharacters.size() == 49);

// Whether `c` (already in upper case) may stand in a puzzle line.
constexpr bool isAllowedCharacter(char c) {
  return kAllowedCharacters.find(c) != std::string_view::npos;
}

}  // namespace vrxu
