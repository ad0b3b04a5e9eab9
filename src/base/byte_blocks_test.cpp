#include "base/byte_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vrxu::blocks {
namespace {

// Every mask of whole bytes gives its places, whichever way the machine takes them.
TEST(ByteBlocks, AMasksPlacesAreItsBits) {
  for (std::uint32_t places = 0; places < (1u << kSize); ++places) {
    Mask mask{};
    for (std::size_t k = 0; k < kSize; ++k) mask[k] = (places >> k) & 1 ? -1 : 0;
    ASSERT_EQ(bitsOf(mask), places);
    ASSERT_EQ(portableBitsOf(mask), places);
  }
}

}  // namespace
}  // namespace vrxu::blocks
