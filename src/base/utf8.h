// The rules of UTF-8 that the keyboard and the puzzle tables are read by: what a lead
// byte starts, which bytes continue a sequence, and which values are characters.
#pragma once

#include <optional>

namespace vrxu {

// A sequence as its lead byte starts it: the bytes that follow, the value bits the
// lead carries, and the smallest value a sequence of that length may carry.
struct Utf8Lead {
  int following;
  char32_t value;
  char32_t least;
};

// Nothing for a byte that cannot start a sequence of more than one byte (an ASCII
// byte, a continuation byte, a lead of a form that is always too long, 0xF5 up).
constexpr std::optional<Utf8Lead> utf8Lead(unsigned lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return Utf8Lead{1, lead & 0x1Fu, 0x80};
  if (lead >= 0xE0 && lead <= 0xEF) return Utf8Lead{2, lead & 0x0Fu, 0x800};
  if (lead >= 0xF0 && lead <= 0xF4) return Utf8Lead{3, lead & 0x07u, 0x10000};
  return std::nullopt;
}

constexpr bool isUtf8Continuation(unsigned byte) { return byte >= 0x80 && byte <= 0xBF; }

constexpr char32_t withUtf8Continuation(char32_t value, unsigned byte) {
  return (value << 6) | (byte & 0x3Fu);
}

// Whether the value a whole sequence carried is a character: no longer a form than
// needed, no surrogate, nothing beyond Unicode.
constexpr bool isUtf8Character(char32_t value, char32_t least) {
  return value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

}  // namespace vrxu
