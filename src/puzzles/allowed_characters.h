// The 49 characters a puzzle line may hold: the vowels, a blank, the consonants, the
// digits and twelve marks, in that order. Built once at start-up, never changed.
#pragma once

#include <array>
#include <string>

namespace vrxu {

inline constexpr const char* kAllowedCharacterList =
    "AEIOU BCDFGHJKLMNPQRSTVWXYZ0123456789!&'*+-.,/=?_";

using AllowedCharacters = std::array<std::string, 49>;  // entry k at index k - 1

AllowedCharacters buildAllowedCharacters();

}  // namespace vrxu
