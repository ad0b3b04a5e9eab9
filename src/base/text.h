// Upper and lower case as the program's texts know them: only the letters a to z and
// A to Z change; every other byte, blanks and marks included, stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vrxu {

std::string upperCase(std::string text);  // a-z to A-Z, nothing else
// The same for the bytes of `from`, written at `to` (which may be from's own bytes).
void upperCaseInto(std::string_view from, char* to);
constexpr char upperCaseOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerCaseOf(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowerCase(std::string text);  // A-Z to a-z, nothing else

// Whether any byte is a to z: what upper-casing would change.
bool hasLowerCase(std::string_view bytes);

// The text without the blanks at its start and end.
std::string_view withoutOuterBlanks(std::string_view text);

// Whether the bytes hold nothing but blanks, CRs and LFs.
bool onlyBlanksAndLineEnds(std::string_view bytes);

// Whether `part` lies within the bytes of `whole` (a view of them, not a copy).
bool liesWithin(std::string_view part, std::string_view whole);

// The codes that the text screen acts on instead of drawing them (writeText): bell,
// tab, line feed, home, form feed, carriage return and the four cursor moves.
constexpr bool isControlCode(std::uint8_t byte) {
  return byte == 7 || (byte >= 9 && byte <= 13) || (byte >= 28 && byte <= 31);
}

}  // namespace vrxu
