/*
 * Builds a table of one-character strings, entry k holding character k of the 49-character list,
 * in list order.
 */
#include "puzzles/allowed_characters.h"

#include <cstring>

namespace vrxu {

AllowedCharacters buildAllowedCharacters() {
  static_assert(std::char_traits<char>::length(kAllowedCharacterList) == 49);
  AllowedCharacters table;
  for (std::size_t k = 0; k < table.size(); ++k)
    table[k] = std::string(1, kAllowedCharacterList[k]);
  return table;
}

}  // namespace vrxu
