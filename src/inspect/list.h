// Listing the puzzles: `vrxu --list`. The slots as the editor would offer them, one
// line each, the fields separated by tabs (so that cut and awk split them): the number,
// the three lines as stored, the clue and the response. Texts are shown from code
// page 437 in the terminal's character set, as the screens show them. Nothing is
// changed and no terminal is needed.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "records/file_system.h"

namespace vrxu {

// How the listing writes a byte of code page 437: as UTF-8, or through the locale's
// own character set (a stand-in in plain ASCII where it lacks the glyph).
enum class Charset { kUtf8, kLocale };

// The bytes of a stored text in `charset`, each shown as its glyph (a tab as a
// circle), so that no byte splits or moves the listing.
std::string shownText(std::string_view bytes, Charset charset);

// Lists the filled slots (every slot with `all`) to `out`, after a line of column
// names. A file that is missing or unreadable gives 2, a record that cannot be read 1
// (after the slots before it), each with a line on `err`; otherwise 0.
int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err);

}  // namespace vrxu
