#include "maintenance/apply_entry.h"

#include <algorithm>
#include <type_traits>

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

// Where the old value is kept, `Old` is a const std::string, which is copied, or a
// std::string that may be taken over: where it does not fit the slot's own storage,
// the two swap, and the slot's storage goes back to the record for its next read.
template <typename Old>
void keep(std::string& slot, Old& old) {
  if constexpr (std::is_const_v<Old>) {
    slot.assign(old);
  } else if (old.size() <= slot.capacity()) {
    slot.assign(old);
  } else {
    slot.swap(old);
  }
}

template <typename Old>
void setLine(std::string& slot, const std::string& typed, Old& old) {
  if (typed == kEraseMarker) {
    slot.clear();
  } else if (typed.empty()) {
    keep(slot, old);
  } else {
    slot = centreLine(std::string_view(typed).substr(0, kLineLength));
  }
}

template <typename Old>
void setText(std::string& slot, const std::string& typed, Old& old) {
  if (typed == kEraseMarker) {
    slot.clear();
  } else if (typed.empty()) {
    keep(slot, old);
  } else {
    slot.assign(typed, 0, kTextLength);
  }
}

template <typename Record>
void apply(PuzzleTable& table, Record& record, const PuzzleEntry& entry) {
  PuzzleSlot& slot = table.slot(table.currentSlot);
  setLine(slot.line1, entry.newLine1, record.line1);
  setLine(slot.line2, entry.newLine2, record.line2);
  setLine(slot.line3, entry.newLine3, record.line3);
  setText(slot.clue, entry.newClue, record.clue);
  setText(slot.response, entry.newResponse, record.response);
  slot.number = record.number;
  ++table.currentSlot;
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
  apply(table, record, entry);
}

void applyEntry(PuzzleTable& table, PuzzleRecord&& record, const PuzzleEntry& entry) {
  apply(table, record, entry);
}

}  // namespace vrxu
