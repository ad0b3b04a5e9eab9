#include "puzzles/puzzle_table.h"

#include <gtest/gtest.h>

#include "base/fatal_error.h"

namespace vrxu {
namespace {

TEST(PuzzleTable, SizedByTheSlotCountRoundedHalvesToEven) {
  const struct {
    float count;
    int slots;  // -1: out of range
  } cases[] = {{0, 0},      {20, 20},       {2.5f, 2},         {3.5f, 4},
               {0.5f, 0},   {-0.4f, 0},     {-0.5f, 0},        {-0.6f, -1},
               {-1, -1},    {16383, 16383}, {16383.4f, 16383}, {16383.5f, -1},
               {16384, -1}, {3e38f, -1}};
  for (const auto& c : cases) {
    if (c.slots < 0) {
      try {
        createPuzzleTable(c.count);
        ADD_FAILURE() << c.count << " accepted";
      } catch (const FatalError& e) {
        EXPECT_EQ(e.message(), "Subscript out of range") << c.count;
      }
      continue;
    }
    const PuzzleTable table = createPuzzleTable(c.count);
    ASSERT_EQ(table.slotCount(), c.slots) << c.count;
    for (int k = 1; k <= table.slotCount(); ++k) {
      EXPECT_EQ(table.slot(k).number, static_cast<float>(k));
      EXPECT_EQ(table.slot(k).line1, "");
    }
  }
}

TEST(PuzzleTable, ASlotOutsideTheTableIsSubscriptOutOfRange) {
  PuzzleTable table = createPuzzleTable(3);
  for (const int k : {0, 4, -1}) {
    try {
      table.slot(k);
      ADD_FAILURE() << "slot " << k;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message(), "Subscript out of range") << k;
    }
  }
  EXPECT_EQ(table.slot(3).number, 3.0f);
}

}  // namespace
}  // namespace vrxu
