#include "base/text.h"

#include "base/byte_blocks.h"

namespace vrxu {

std::string upperCase(std::string text) {
  upperCaseInto(text, text.data());
  return text;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = lowerCaseOf(c);
  return text;
}

// Sixteen bytes at a time: every record line of a run passes here. A byte at a time
// (std::any_of) took four times as long on a record line, a tenth of the work of a
// whole run.
bool hasLowerCase(std::string_view bytes) {
  blocks::Mask found{};
  for (std::size_t at = 0; at < bytes.size(); at += blocks::kSize) {
    found |= blocks::isLetterAToZ(blocks::bytesOf(bytes, at));
  }
  return blocks::any(found);
}

// Sixteen bytes at a time: an import upper-cases every text it brings in.
void upperCaseInto(std::string_view from, char* to) {
  for (std::size_t at = 0; at < from.size(); at += blocks::kSize) {
    blocks::storeBytes(to + at, from.size() - at, blocks::upperCase(blocks::bytesOf(from, at)));
  }
}

}  // namespace vrxu
