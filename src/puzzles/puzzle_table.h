// PuzzleTable: the slots of the user puzzle file, indexed from 1 to the slot count,
// and the current slot of a run. Created once at start-up for the slot count; its
// size never changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrxu {

inline constexpr int kMaxSlots = 16383;

struct PuzzleSlot {
  std::string line1;
  std::string line2;
  std::string line3;
  std::string clue;
  std::string response;
  float number = 0;
  // During a run, the record line the slot was read from, while writing the slot back
  // gives exactly those bytes (a view into the file read); otherwise empty. Whatever
  // changes the slot empties it.
  std::string_view lineAsRead;
};

// A free slot: its three puzzle lines are all empty.
inline bool isEmpty(const PuzzleSlot& slot) {
  return slot.line1.empty() && slot.line2.empty() && slot.line3.empty();
}

struct PuzzleTable {
  std::vector<PuzzleSlot> slots;  // slot k at index k - 1
  int currentSlot = 1;

  int slotCount() const { return static_cast<int>(slots.size()); }
  // Slot k, 1 to the slot count; any other k throws FatalError("Subscript out of range").
  PuzzleSlot& slot(int k) {
    if (k < 1 || k > slotCount()) failSubscript();
    return slots[static_cast<std::size_t>(k - 1)];
  }
  const PuzzleSlot& slot(int k) const {
    if (k < 1 || k > slotCount()) failSubscript();
    return slots[static_cast<std::size_t>(k - 1)];
  }

 private:
  [[noreturn]] static void failSubscript();
};

// Empty slots numbered 1 up to the slot count, rounded to a whole number with halves
// going to the even neighbour. A count below 0 or above 16383 throws
// FatalError("Subscript out of range").
PuzzleTable createPuzzleTable(float slotCount);

}  // namespace vrxu
