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

namespace vrxu::blocks {

using Block = std::uint8_t __attribute__((vector_size(16)));
using Mask = std::int8_t __attribute__((vector_size(16)));
inline constexpr std::size_t kSize = sizeof(Block);

// A comparison's result as a Mask, whatever vector type the compiler gives it.
template <typename Comparison>
inline Mask maskOf(Comparison comparison) {
  return std::bit_cast<Mask>(comparison);
}

inline Block load(const char* bytes) {
  Block block;
  std::memcpy(&block, bytes, kSize);
  return block;
}

inline void store(char* bytes, Block block) { std::memcpy(bytes, &block, kSize); }

// The `size` bytes (fewer than 16) at `bytes`, the rest of the block `fill`: the tail
// of a text, taken as one more block.
inline Block loadPart(const char* bytes, std::size_t size, std::uint8_t fill) {
  Block block = Block{} + fill;
  std::memcpy(&block, bytes, size);
  return block;
}

inline void storePart(char* bytes, std::size_t size, Block block) {
  std::memcpy(bytes, &block, size);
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

// Where a byte is a to z.
inline Mask isLetterAToZ(Block block) { return maskOf(static_cast<Block>(block - 'a') < 26); }

// The block in upper case: a to z become A to Z, nothing else changes.
inline Block upperCase(Block block) {
  return block - (std::bit_cast<Block>(isLetterAToZ(block)) & 0x20);
}

}  // namespace vrxu::blocks
