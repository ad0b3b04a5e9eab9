#include "inspect/table_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vrxu {
namespace {

// The test goes sixteen bytes at a time: each byte outside 32 to 126 is seen wherever
// it falls, in texts of every length around a block.
TEST(TableText, PlainAsciiIsEveryByteFrom32To126) {
  for (std::size_t length = 1; length <= 33; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        for (const char around : {' ', '~', 'Q'}) {
          std::string text(length, around);
          text[at] = static_cast<char>(value);
          ASSERT_EQ(isPlainAscii(text), value >= 32 && value <= 126)
              << "byte " << value << " at " << at << " of " << length << " among " << around;
        }
      }
    }
  }
  EXPECT_TRUE(isPlainAscii(""));
}

}  // namespace
}  // namespace vrxu
