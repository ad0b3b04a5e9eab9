#include "puzzles/puzzle_table.h"

#include <cmath>

#include "base/fatal_error.h"

namespace vrxu {

void PuzzleTable::failSubscript() { throw FatalError(messages::kSubscriptOutOfRange); }

PuzzleTable createPuzzleTable(float slotCount) {
  const float rounded = std::nearbyint(slotCount);
  if (!(rounded >= 0 && rounded <= kMaxSlots)) throw FatalError(messages::kSubscriptOutOfRange);
  PuzzleTable table;
  table.slots.resize(static_cast<std::size_t>(rounded));
  for (int k = 1; k <= table.slotCount(); ++k) table.slot(k).number = static_cast<float>(k);
  return table;
}

}  // namespace vrxu
