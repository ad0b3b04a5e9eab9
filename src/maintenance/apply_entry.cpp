#include "maintenance/apply_entry.h"

#include <algorithm>

namespace vrxu {

namespace {

std::string newLine(const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) return {};
  if (typed.empty()) return old;
  return centreLine(std::string_view(typed).substr(0, kLineLength));
}

std::string newText(const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) return {};
  if (typed.empty()) return old;
  return typed.substr(0, kTextLength);
}

}  // namespace

std::string centreLine(std::string_view text) {
  static constexpr std::size_t kLeading[kLineLength + 1] = {0, 4, 3, 3, 3, 2, 2, 1, 1, 0};
  std::string line(kLineLength, ' ');
  const std::size_t leading = text.size() <= kLineLength ? kLeading[text.size()] : 0;
  const std::size_t length = std::min(text.size(), kLineLength - leading);
  line.replace(leading, length, text.substr(0, length));
  return line;
}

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
