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

// The same block for a scan that takes each byte on its own, as a test or a change of
// every byte does: where fewer than 16 bytes are left, the block holds them all, some
// twice (the first and the last eight of them, or four, overlapping), and no other
// byte. Fixed-size loads, where the tail's copy would call memcpy.
inline Block bytesOf(std::string_view text, std::size_t at) {
  const char* const bytes = text.data() + at;
  const std::size_t size = text.size() - at;
  // The halves are put together in a register: stored apart and loaded as one block,
  // the load would wait for both stores to reach memory.
  using Halves = std::uint64_t __attribute__((vector_size(16)));
  using Words = std::uint32_t __attribute__((vector_size(16)));
  Block block;
  if (size >= kSize) {
    std::memcpy(&block, bytes, kSize);
  } else if (size >= 8) {
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, bytes, 8);
    std::memcpy(&last, bytes + size - 8, 8);
    block = std::bit_cast<Block>(Halves{first, last});
  } else if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + size - 4, 4);
    block = std::bit_cast<Block>(Words{first, last, first, last});
  } else {  // one to three bytes, each in its place, then the first again
    const auto byte = [bytes](std::size_t k) {
      return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[k]));
    };
    const std::uint32_t word = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | byte(0) << 24;
    block = std::bit_cast<Block>(Words{word, word, word, word});
  }
  return block;
}

// A block that bytesOf took from a text `size` bytes long from there, changed byte by
// byte, written back at `bytes`: each byte where it came from.
inline void storeBytes(char* bytes, std::size_t size, Block block) {
  const char* const from = reinterpret_cast<const char*>(&block);
  if (size >= kSize) {
    std::memcpy(bytes, from, kSize);
  } else if (size >= 8) {
    std::memcpy(bytes, from, 8);
    std::memcpy(bytes + size - 8, from + 8, 8);
  } else if (size >= 4) {
    std::memcpy(bytes, from, 4);
    std::memcpy(bytes + size - 4, from + 4, 4);
  } else {
    for (std::size_t k = 0; k < size; ++k) bytes[k] = from[k];
  }
}

// Whether the mask holds for any byte.
inline bool any(Mask mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, &mask, kSize);
  return (halves[0] | halves[1]) != 0;
}

// The places where a mask holds, as the bits of a number: bit k for byte k. Without
// the instruction that does it at once: the top bit of each byte of a half gathered
// into its top byte by one product (or, on a big-endian machine, a loop).
inline std::uint32_t portableBitsOf(Mask mask) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t halves[2];
    std::memcpy(halves, &mask, kSize);
    const auto bits = [](std::uint64_t half) {
      return static_cast<std::uint32_t>(((half & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
    };
    return bits(halves[0]) | bits(halves[1]) << 8;
  } else {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < kSize; ++k) bits |= static_cast<std::uint32_t>(mask[k] != 0) << k;
    return bits;
  }
}

inline std::uint32_t bitsOf(Mask mask) {
#if defined(__SSE2__)
  using Chars = char __attribute__((vector_size(16)));  // as the instruction takes them
  return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(std::bit_cast<Chars>(mask))) &
         0xFFFFu;
#else
  return portableBitsOf(mask);
#endif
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
