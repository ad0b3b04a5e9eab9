// The texts of the tables that `vrxu --list` writes and `vrxu --import` reads. They
// stand in UTF-8 in every locale, each byte of code page 437 as its glyph (a tab as a
// circle, so that no byte splits a row; the byte 0, which has no glyph, as a blank),
// and are read back to the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrxu {

// The bytes of a stored text, each shown as its glyph.
std::string shownText(std::string_view bytes);
void appendShownText(std::string& shown, std::string_view bytes);  // onto it

// Whether a text is plain ASCII (32 to 126), which stands for itself in UTF-8 and in
// code page 437.
bool isPlainAscii(std::string_view text);

// The code page 437 bytes of a text shown so. Nothing for a character that code page
// has no glyph for, or bytes that are not UTF-8; `problem` then says which ("\"€\"
// (U+20AC), which code page 437 has no glyph for"), an invisible one by its code alone
// ("U+FEFF (a byte-order mark), ...").
std::optional<std::string> storedText(std::string_view shown, std::string& problem);

}  // namespace vrxu
