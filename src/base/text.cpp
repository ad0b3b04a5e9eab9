/*
 * Byte-by-byte helpers that ignore the locale; withoutOuterBlanks returns a view into the caller's
 * bytes, valid only as long as they are.
 */
#include "base/text.h"

#include <algorithm>
#include <functional>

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

std::string_view withoutOuterBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // With "  ab " first is 2 and the last non-blank is at 3, so the length is 3 - 2 + 1 = 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool onlyBlanksAndLineEnds(std::string_view bytes) {
  return bytes.find_first_not_of(" \r\n") == std::string_view::npos;
}

bool liesWithin(std::string_view part, std::string_view whole) {
  const std::less<const char*> before;  // (pointers into different arrays compare so)
  // Both ends are compared; an empty part at the very end of whole still counts as within.
  return !before(part.data(), whole.data()) &&
         !before(whole.data() + whole.size(), part.data() + part.size());
}

void upperCaseInto(std::string_view from, char* to) {
  for (std::size_t k = 0; k < from.size(); ++k) to[k] = upperCaseOf(from[k]);
}

}  // namespace vrxu
