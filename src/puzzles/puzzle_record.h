// PuzzleRecord: one record line of the user puzzle file ZAZADE.DAT, as read; and
// PuzzleEntry: the five texts typed for a slot on the puzzle entry screen. Plain
// values; the puzzle file and the table own nothing of them.
#pragma once

#include <string>

namespace vrxu {

struct PuzzleRecord {
  std::string line1;
  std::string line2;
  std::string line3;
  std::string clue;
  std::string response;
  float number = 0;      // the slot's puzzle number, as the file gives it
  std::string trailing;  // read and ignored; always written empty
};

// A free slot: the three puzzle lines joined give the empty text. Clue, response and
// number play no part, and a line of blanks makes the record filled.
inline bool isEmpty(const PuzzleRecord& record) {
  return record.line1.empty() && record.line2.empty() && record.line3.empty();
}

// What was typed for each field: the empty text (keep the old value), the erase
// marker "@" (empty the field) or the new text.
struct PuzzleEntry {
  std::string newClue;
  std::string newLine1;
  std::string newLine2;
  std::string newLine3;
  std::string newResponse;
};

inline constexpr const char* kEraseMarker = "@";

}  // namespace vrxu
