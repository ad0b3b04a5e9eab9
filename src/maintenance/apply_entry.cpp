/*
 * Works out each field by one order of tests, shared by newLine and newText: erase marker, empty
 * entry, new text; the number alone is copied.
 */
#include "maintenance/apply_entry.h"

#include <algorithm>

namespace vrxu {

namespace {

std::string newLine(const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) return {};
  if (typed.empty()) return old;
  // Cut before centring: ABCDEFGHIJKL becomes ABCDEFGHI, which fills the line, while HI gets three
  // blanks before it and four after.
  return centreLine(std::string_view(typed).substr(0, kLineLength));
}

std::string newText(const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) return {};
  if (typed.empty()) return old;
  return typed.substr(0, kTextLength);
}

}  // namespace

PuzzleRecord applyEntry(const PuzzleRecord& record, const PuzzleEntry& entry) {
  PuzzleRecord slot;
  slot.line1 = newLine(entry.newLine1, record.line1);
  slot.line2 = newLine(entry.newLine2, record.line2);
  slot.line3 = newLine(entry.newLine3, record.line3);
  slot.clue = newText(entry.newClue, record.clue);
  slot.response = newText(entry.newResponse, record.response);
  slot.number = record.number;
  return slot;
}

}  // namespace vrxu
