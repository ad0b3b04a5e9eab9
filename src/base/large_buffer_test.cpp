#include "base/large_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vrxu {
namespace {

// Bytes appended one by one keep their places as the buffer grows, past the size
// from which it takes memory of its own, and a move hands them over whole.
TEST(GrowingBytes, KeepsEveryByteAsItGrowsAndShrinks) {
  GrowingBytes bytes;
  std::string expected;
  for (std::size_t k = 0; expected.size() < (std::size_t{5} << 20); ++k) {
    const std::string line = std::to_string(k) + ",";
    std::copy(line.begin(), line.end(), bytes.extend(line.size()));
    expected += line;
    ASSERT_EQ(bytes.size(), expected.size());
  }
  EXPECT_EQ(bytes.view(), expected);
  bytes.shrink(3 << 20);
  expected.resize(3 << 20);
  EXPECT_EQ(bytes.view(), expected);
  bytes.shrink(bytes.size() + 1);  // never longer
  EXPECT_EQ(bytes.size(), expected.size());
  const GrowingBytes moved = std::move(bytes);
  EXPECT_EQ(moved.view(), expected);
}

TEST(LargeBuffer, EverySizeIsWritableToItsLastByte) {
  for (const std::size_t size : {std::size_t{2}, std::size_t{4096}, (std::size_t{2} << 20) - 1,
                                 std::size_t{2} << 20, (std::size_t{2} << 20) + 12345}) {
    LargeBuffer buffer = LargeBuffer::tryAllocate(size);
    ASSERT_NE(buffer.data(), nullptr) << size;
    EXPECT_EQ(buffer.size(), size);
    buffer.data()[0] = 'a';
    buffer.data()[size - 1] = 'z';
    LargeBuffer other = std::move(buffer);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(other.data()[0], 'a');
    EXPECT_EQ(other.data()[size - 1], 'z');
  }
}

}  // namespace
}  // namespace vrxu
