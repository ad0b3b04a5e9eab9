#include "base/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vrxu {

namespace {

// The glyphs of bytes 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by byte - 127: byte 130 takes entry 3, U+00E9. The size is fixed at 129, so a value left
// out would still compile, shift the later glyphs and leave a zero at the end.
constexpr char32_t kHigh[129] = {
    0x2302,                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  //
};

// Plain ASCII stand-ins for bytes 0 to 31 and 127 to 255.
constexpr char kLowAscii[] = " ooVDCS*o0o**!!*><|!PS_|^v><L-^v";
constexpr char kHighAscii[] =
    "^"                  // 127
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--24!<>"   // 160
    "###|++++++|+++++"   // 176
    "++++-+++++++=+++"   // 192
    "+++++++++++#####";  // 208
static_assert(sizeof kHighAscii == 97 + 1);
static_assert(sizeof kLowAscii == 32 + 1);
constexpr char kTopAscii[] = "aBrpSsutFTOdifen=+><()/=o..Vn2# ";  // 224 to 255
static_assert(sizeof kTopAscii == 32 + 1);

// A reverse table, sorted by code point, built once.
struct ReverseEntry {
  char32_t character;
  std::uint8_t byte;
};

const std::array<ReverseEntry, 160>& reverseTable() {
  static const std::array<ReverseEntry, 160> table = [] {
    std::array<ReverseEntry, 160> t{};
    std::size_t k = 0;
    // Byte 0 is left out because its glyph is a blank, which belongs to byte 32.
    for (int b = 1; b < 32; ++b) t[k++] = {kLow[b], static_cast<std::uint8_t>(b)};
    for (int b = 127; b < 256; ++b) t[k++] = {kHigh[b - 127], static_cast<std::uint8_t>(b)};
    // The binary search in unicodeToCp437 relies on this order.
    std::sort(
        t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k),
        [](const ReverseEntry& a, const ReverseEntry& b) { return a.character < b.character; });
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  return kHigh[byte - 127];
}

char cp437ToAscii(std::uint8_t byte) {
  if (byte < 32) return kLowAscii[byte];
  if (byte < 127) return static_cast<char>(byte);
  if (byte < 224) return kHighAscii[byte - 127];
  return kTopAscii[byte - 224];
}

std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
  // Answered before the table, where the blank stands for byte 255: so U+0020 gives 32, and bytes
  // 0 and 255 do not survive a round trip.
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  if (character < 160) return std::nullopt;  // controls, and no glyph lies here
  const auto& table = reverseTable();
  const auto end = table.begin() + 160;  // 31 low glyphs and 129 high ones
  const auto it =
      std::lower_bound(table.begin(), end, character,
                       [](const ReverseEntry& e, char32_t c) { return e.character < c; });
  // The search stops at the first glyph not below the character, which may be another one: U+00A0
  // lands on U+00A1 and gives nothing.
  if (it == end || it->character != character) return std::nullopt;
  return it->byte;
}

}  // namespace vrxu
