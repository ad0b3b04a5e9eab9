// Upper and lower case as the program's texts know them: only the letters a to z and
// A to Z change; every other byte, blanks and marks included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace vrxu {

std::string upperCase(std::string text);  // a-z to A-Z, nothing else
std::string lowerCase(std::string text);  // A-Z to a-z, nothing else

// Whether any byte is a to z: what upper-casing would change.
bool hasLowerCase(std::string_view bytes);

}  // namespace vrxu
