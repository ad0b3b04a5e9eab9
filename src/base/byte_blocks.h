// Bytes sixteen at a time, for the scans that every line of a large file passes
// through: a Block is a vector of 16 bytes as GCC and Clang build it for the
// machine's vector registers (SSE2, NEON), or byte by byte on a machine without them.
// Arithmetic and comparisons act on each byte at once; a comparison gives a Mask,
// all ones in each byte where it holds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vrxu::blocks {

using Block = std::uint8_t __attribute__((vector_size(16)));
using Mask = std::int8_t __attribute__((vector_size(16)));
inline constexpr std::size_t kSize = sizeof(Block);

// A comparison's result as a Mask, whatever vector type the compiler gives it.
template <typename Comparison>
inline Mask maskOf(Comparison comparison) {
  return std::bit_cast<Mask>(comparison);
}

// The block of `text` that starts at `at` (within it): where the text ends sooner,
// the rest of the block is `fill`. So a text's tail is taken as one more block.
inline Block blockOf(std::string_view text, std::size_t at, std::uint8_t fill) {
  const std::size_t size = text.size() - at;
  Block block;
  if (size >= kSize) {  // a whole block, copied by the compiler as one
    std::memcpy(&block, text.data() + at, kSize);
    return block;
  }
  block = Block{} + fill;
  std::memcpy(&block, text.data() + at, size);
  return block;
}

// The block written at `bytes`, at most `size` bytes of it.
inline void storeBlock(char* bytes, std::size_t size, Block block) {
  if (size >= kSize) {
    std::memcpy(bytes, &block, kSize);
  } else {
    std::memcpy(bytes, &block, size);
  }
}

// Whether the mask holds for any byte.
inline bool any(Mask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, kSize);
  return (halves[0] | halves[1]) != 0;
}

// The place (0 to 15) of the first byte for which a mask that holds somewhere holds.
inline std::size_t firstOf(Mask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, kSize);
  const auto first = [](std::uint64_t half) {
    return static_cast<std::size_t>(std::endian::native == std::endian::little
                                        ? std::countr_zero(half)
                                        : std::countl_zero(half)) /
           8;
  };
  return halves[0] != 0 ? first(halves[0]) : 8 + first(halves[1]);
}

// Where a byte is no plain ASCII, which stands for itself everywhere: below 32 or
// above 126.
inline Mask isOutsidePlainAscii(Block block) { return maskOf(block < 32) | maskOf(block > 126); }

// Where a byte is a to z.
inline Mask isLetterAToZ(Block block) { return maskOf(static_cast<Block>(block - 'a') < 26); }

// The block in upper case: a to z become A to Z, nothing else changes.
inline Block upperCase(Block block) {
  return block - (std::bit_cast<Block>(isLetterAToZ(block)) & 0x20);
}

}  // namespace vrxu::blocks
