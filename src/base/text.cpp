#include "base/text.h"

#include <cstdint>
#include <cstring>

namespace vrxu {

std::string upperCase(std::string text) {
  upperCaseInto(text, text.data());
  return text;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = lowerCaseOf(c);
  return text;
}

// Whether any byte of `bytes` is a to z, eight bytes at a time: with the top bit of
// each byte cleared, adding 0x1F sets it from 'a' (0x61) up and adding 0x05 from '{'
// (0x7B) up, and no byte carries into the next; a byte whose top bit was set is no
// letter. Every record line of a run passes here: a byte at a time (std::any_of) took
// four times as long on a record line, a tenth of the work of a whole run.
bool hasLowerCase(std::string_view bytes) {
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  constexpr std::uint64_t kTop = kEach * 0x80;
  std::uint64_t found = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    const std::uint64_t low = word & ~kTop;
    found |= (low + kEach * 0x1F) & ~(low + kEach * 0x05) & ~word & kTop;
  }
  for (; at < bytes.size(); ++at) {
    found |= static_cast<unsigned char>(bytes[at] - 'a') < 26 ? 1u : 0u;
  }
  return found != 0;
}

// Eight bytes at a time, with the letters found as hasLowerCase finds them: the top
// bit of each letter's byte, shifted down to 0x20, is what takes it to upper case. An
// import upper-cases every text it brings in.
void upperCaseInto(std::string_view from, char* to) {
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  constexpr std::uint64_t kTop = kEach * 0x80;
  std::size_t at = 0;
  for (; at + 8 <= from.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, from.data() + at, 8);
    const std::uint64_t low = word & ~kTop;
    const std::uint64_t letters = (low + kEach * 0x1F) & ~(low + kEach * 0x05) & ~word & kTop;
    word -= letters >> 2;
    std::memcpy(to + at, &word, 8);
  }
  for (; at < from.size(); ++at) to[at] = upperCaseOf(from[at]);
}

}  // namespace vrxu
