#include "maintenance/apply_entry.h"

#include <algorithm>

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

void setLine(std::string& slot, const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) {
    slot.clear();
  } else if (typed.empty()) {
    slot = old;
  } else {
    slot = centreLine(std::string_view(typed).substr(0, kLineLength));
  }
}

void setText(std::string& slot, const std::string& typed, const std::string& old) {
  if (typed == kEraseMarker) {
    slot.clear();
  } else if (typed.empty()) {
    slot = old;
  } else {
    slot.assign(typed, 0, kTextLength);
  }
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

void applyEntry(PuzzleTable& table, const PuzzleRecord& record, const PuzzleEntry& entry) {
  PuzzleSlot& slot = table.slot(table.currentSlot);
  setLine(slot.line1, entry.newLine1, record.line1);
  setLine(slot.line2, entry.newLine2, record.line2);
  setLine(slot.line3, entry.newLine3, record.line3);
  setText(slot.clue, entry.newClue, record.clue);
  setText(slot.response, entry.newResponse, record.response);
  slot.number = record.number;
  slot.lineAsRead = {};  // written from its values, whatever was typed
  ++table.currentSlot;
}

}  // namespace vrxu
