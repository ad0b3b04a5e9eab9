// The field editor: where every piece of puzzle text is typed, one key at a time, at a
// fixed place of the screen behind a block cursor. It tests each key, shows accepted
// characters in upper case, takes characters back, ends the field, goes back to the
// previous field or marks the field for erasing, and reports what was typed.
#pragma once

#include <string>

#include "console/console.h"

namespace vrxu {

// The test applied to each key.
enum class FieldMode {
  kPuzzleCharacters,  // only the allowed characters (upper-cased first): puzzle lines
  kFreeText,          // every single-byte key but Esc, the double quote, Ctrl+Z and the codes
                      // that act on the screen (7, 10, 11, 12, 28 to 31)
};

struct FieldResult {
  // What was typed, in upper case, without leading or trailing blanks: the empty text
  // when nothing was, the erase marker "@" after Delete as the first key.
  std::string text;
  bool back = false;  // the field was left with Shift+Tab
};

// The longest field: a clue or a response.
inline constexpr int kLongestField = 40;

// Edits one field of at most `maximumLength` (1 to 40; any other is a programming
// error, std::invalid_argument) characters at `row`, from `column`, and returns when it
// ends: Enter or Tab, Shift+Tab, Delete as the first key, or the field typed full.
// Every key first blanks the message line (row 21 from column 20); a refused key
// shows "Invalid Character" there.
FieldResult editField(Console& console, int maximumLength, int row, int column, FieldMode mode);

}  // namespace vrxu
