// Code page 437: the 256 glyphs of the PC text screen. The screen model stores bytes;
// this maps them to Unicode for drawing, to plain ASCII for terminals without UTF-8,
// and maps typed Unicode characters back to bytes.
#pragma once

#include <cstdint>
#include <optional>

namespace vrxu {

char32_t cp437ToUnicode(std::uint8_t byte);  // 0 and 255 are blanks
char cp437ToAscii(std::uint8_t byte);        // a readable stand-in, '?' at worst
// The byte of a typed character: ASCII 32 to 126 as itself, other glyphs of the code
// page by the table; nothing for characters the code page lacks and for controls.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

}  // namespace vrxu
