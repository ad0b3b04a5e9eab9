#include "base/text.h"

#include <algorithm>

namespace vrxu {

std::string upperCase(std::string text) {
  upperCaseInto(text, text.data());
  return text;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = lowerCaseOf(c);
  return text;
}

bool hasLowerCase(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void upperCaseInto(std::string_view from, char* to) {
  for (std::size_t k = 0; k < from.size(); ++k) to[k] = upperCaseOf(from[k]);
}

}  // namespace vrxu
