// The field editor: where every piece of puzzle text is typed, one key at a time, at a
// fixed place of the screen behind a block cursor. It tests each key, shows accepted
// characters in upper case, takes characters back, ends the field, goes back to the
// previous field or marks the field for erasing, and reports what was typed.
#pragma once

#include <array>
#include <string>

#include "console/console.h"
#include "puzzles/allowed_characters.h"

namespace vrxu {

// The test applied to each key.
enum class FieldMode {
  PuzzleCharacters = 7,  // only the allowed characters (upper-cased first): puzzle lines
  FreeText = 13,         // every single-byte key but the double quote and Ctrl+Z
};

inline constexpr int kFieldTableSize = 41;  // one more than the longest field

struct FieldResult {
  int count = 0;  // 0 to the maximum length; 0: nothing typed
  // Element i (1 to 41) at index i - 1: the i-th character typed, in upper case, or the
  // empty text; every element behind the field is empty.
  std::array<std::string, kFieldTableSize> characters;
  bool back = false;  // the field was left with Shift+Tab

  std::string text() const;  // elements 1 to count joined: "@" after an erase
};

// Edits one field of at most `maximumLength` (1 to 40) characters at `row`, from
// `column`, and returns when it ends: Enter or Tab, Shift+Tab, Delete as the first
// key (the erase marker "@", count 1), or the field typed full. Every key first blanks
// the message line (row 21 from column 20); a refused key shows "Invalid Character"
// there. The result has no leading or trailing blanks.
FieldResult editField(Console& console, const AllowedCharacters& allowed, int maximumLength,
                      int row, int column, FieldMode mode);

}  // namespace vrxu
