// The table of puzzles that `vrxu --list` writes and `vrxu --import` reads: a line of
// column names, then one puzzle a line, six fields separated by tabs (the slot's
// number, line 1, line 2, line 3, the clue, the response). Texts stand in the
// terminal's character set, each byte of code page 437 as its glyph (a tab as a
// circle, so that no byte splits a row), and are read back to the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vrxu {

// How the table's texts are written: as UTF-8, or through the locale's own character
// set (a stand-in in plain ASCII where it lacks the glyph).
enum class Charset { kUtf8, kLocale };

inline constexpr std::string_view kTableHeader = "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE";
inline constexpr std::size_t kTableFields = 6;

// The bytes of a stored text in `charset`, each shown as its glyph; the byte 0, which
// has none, as a blank.
std::string shownText(std::string_view bytes, Charset charset);
void appendShownText(std::string& shown, std::string_view bytes, Charset charset);  // onto it
// The texts of a row onto `shown`, each after a tab, shown so.
void appendShownRow(std::string& shown, std::span<const std::string_view> texts, Charset charset);

// Whether a text is plain ASCII (32 to 126), which stands for itself in every
// character set and in code page 437.
bool isPlainAscii(std::string_view text);

// The code page 437 bytes of a text shown so. Nothing for a character that code page
// has no glyph for, or bytes that are no character of `charset`; `problem` then says
// which ("\"€\" (U+20AC), which code page 437 has no glyph for").
std::optional<std::string> storedText(std::string_view shown, Charset charset,
                                      std::string& problem);

}  // namespace vrxu
