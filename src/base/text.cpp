#include "base/text.h"

#include <algorithm>

namespace vrxu {

std::string upperCase(std::string text) {
  for (char& c : text) c = upperCaseOf(c);
  return text;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = lowerCaseOf(c);
  return text;
}

bool hasLowerCase(std::string_view bytes) {
  return std::ranges::any_of(bytes, [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace vrxu
