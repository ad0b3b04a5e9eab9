#include "inspect/table_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vrxu {
namespace {

// The tests go eight bytes at a time: each byte outside 32 to 126 (and, in a row, not a
// tab) is seen wherever it falls, in texts of every length around a word.
TEST(TableText, PlainAsciiIsEveryByteFrom32To126) {
  for (std::size_t length = 1; length <= 17; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        for (const char around : {' ', '~', 'Q', '\t'}) {
          std::string text(length, around);
          text[at] = static_cast<char>(value);
          const bool plain = value >= 32 && value <= 126;
          if (around != '\t') {
            ASSERT_EQ(isPlainAscii(text), plain)
                << "byte " << value << " at " << at << " of " << length << " among " << around;
          }
          ASSERT_EQ(isPlainAsciiRow(text), plain || value == '\t')
              << "row: byte " << value << " at " << at << " of " << length << " among "
              << static_cast<int>(around);
        }
      }
    }
  }
  EXPECT_TRUE(isPlainAscii(""));
  EXPECT_TRUE(isPlainAsciiRow(""));
  EXPECT_FALSE(isPlainAscii("\t"));
}

}  // namespace
}  // namespace vrxu
