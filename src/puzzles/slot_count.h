// SlotCount: USED.DAT's slot count, checked once when the game state is read. It holds
// the number as the file gives it (a run compares it exactly with each record's own
// number, and the puzzle screen shows it) and the number of slots of the table that
// every run and every option makes from it.
#pragma once

#include <cmath>

#include "base/fatal_error.h"

namespace vrxu {

inline constexpr int kMaxSlots = 16383;

class SlotCount {
 public:
  SlotCount() = default;  // no slots
  // The slots for `value`: rounded to a whole number, halves to the even neighbour.
  // Below 0 or above 16383 throws FatalError("Subscript out of range").
  static SlotCount of(float value) {
    const float rounded = std::nearbyint(value);
    if (!(rounded >= 0 && rounded <= kMaxSlots))
      throw FatalError(FailureKind::kRecord, messages::kSubscriptOutOfRange);
    return SlotCount(value, static_cast<int>(rounded));
  }

  float value() const { return value_; }
  int slots() const { return slots_; }
  bool operator==(const SlotCount&) const = default;

 private:
  SlotCount(float value, int slots) : value_(value), slots_(slots) {}
  float value_ = 0;
  int slots_ = 0;
};

}  // namespace vrxu
