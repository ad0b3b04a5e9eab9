#include "inspect/table_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/every_byte.h"

namespace vrxu {
namespace {

// Each byte outside 32 to 126 is seen wherever it falls.
TEST(TableText, PlainAsciiIsEveryByteFrom32To126) {
  testing::forEveryByteAtEveryPlace({' ', '~', 'Q'}, [](const std::string& text, int value) {
    ASSERT_EQ(isPlainAscii(text), value >= 32 && value <= 126);
  });
  EXPECT_TRUE(isPlainAscii(""));
}

}  // namespace
}  // namespace vrxu
