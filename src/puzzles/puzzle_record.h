// PuzzleRecord: one puzzle as ZAZADE.DAT holds it, the same whether it was read from
// the file, is staged for a slot or is written back; and PuzzleEntry: the five texts
// typed for a slot on the puzzle entry screen. Plain values. This header also holds
// the two length limits of a puzzle, which every part of the editor takes from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vrxu {

// A puzzle line holds at most 9 characters, a clue and a response at most 40, when
// typed here or carried over from an older file.
inline constexpr std::size_t kLineLength = 9;
inline constexpr std::size_t kTextLength = 40;

// The five texts and the number of a record line. Its seventh field, the trailing
// text, is read and dropped, and always written empty, so it is not kept.
struct PuzzleRecord {
  std::string line1;
  std::string line2;
  std::string line3;
  std::string clue;
  std::string response;
  float number = 0;  // the slot's puzzle number, as the file gives it

  bool operator==(const PuzzleRecord&) const = default;
};

// A record line holds its fields in this order: the five texts (the three puzzle
// lines, the clue, the response), the number, and the trailing text. Every reader and
// writer of a record takes the texts from here.
inline constexpr std::size_t kRecordTexts = 5;
inline constexpr std::size_t kPuzzleLines = 3;  // the first three texts
inline constexpr std::array<const char*, kRecordTexts> kTextNames = {"line 1", "line 2", "line 3",
                                                                     "the clue", "the response"};
inline std::array<std::string*, kRecordTexts> textsOf(PuzzleRecord& record) {
  return {&record.line1, &record.line2, &record.line3, &record.clue, &record.response};
}
inline std::array<const std::string*, kRecordTexts> textsOf(const PuzzleRecord& record) {
  return {&record.line1, &record.line2, &record.line3, &record.clue, &record.response};
}
// The five texts of a record as views, in the same order.
using RecordTexts = std::array<std::string_view, kRecordTexts>;
inline RecordTexts viewsOf(const PuzzleRecord& record) {
  return {record.line1, record.line2, record.line3, record.clue, record.response};
}
// The longest text the editor keeps in the k-th field (from 0).
inline constexpr std::size_t lengthLimitOf(std::size_t k) {
  return k < kPuzzleLines ? kLineLength : kTextLength;
}

// A free slot: the three puzzle lines joined give the empty text. Clue, response and
// number play no part, and a line of blanks makes the record filled.
inline bool isEmpty(const PuzzleRecord& record) {
  return record.line1.empty() && record.line2.empty() && record.line3.empty();
}

// A text of 1 to 9 characters placed in 9 columns, as a puzzle line typed anew is
// stored: the leading blanks for each length are 4, 3, 3, 3, 2, 2, 1, 1, 0 (no single
// formula); any other length gets none.
std::string centreLine(std::string_view text);
void centreLine(std::string_view text, std::string& line);  // the same, into `line`
std::size_t centredIndent(std::size_t length);              // those leading blanks

// Cuts the record's lines to kLineLength characters and its clue and response to
// kTextLength; a shorter text stays as it is.
void cutToLimits(PuzzleRecord& record);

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
