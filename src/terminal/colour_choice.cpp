#include "terminal/colour_choice.h"

namespace vrxu {

namespace {

// The sixteen PC text colours.
constexpr int kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// PC colour numbers in the ANSI order that curses uses (PC 1 is blue, ANSI 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Display colour 0 to 63: bits 0 to 2 are blue, green and red at two thirds, bits 3 to
// 5 the same at one third.
int displayRgb(int colour) {
  auto channel = [colour](int high, int low) {
    return ((colour >> high) & 1) * 0xAA + ((colour >> low) & 1) * 0x55;
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

int distance(int a, int b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The colour of an xterm 256-colour index from 16 up.
int xtermRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

int nearest256(int rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i) {
    if (distance(xtermRgb(i), rgb) < distance(xtermRgb(best), rgb)) best = i;
  }
  return best;
}

// Of equally near PC colours the later one: dark blue #000055 is as near to black as
// to blue, and shows as blue.
int nearestPc(int rgb, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (distance(kPcRgb[i], rgb) <= distance(kPcRgb[best], rgb)) best = i;
  }
  return best;
}

int ansiOf(int pc) { return kPcToAnsi[pc & 7] + (pc >= 8 ? 8 : 0); }

}  // namespace

ColourMode chooseColourMode(bool hasColours, int colors, int pairs, bool rgb) {
  if (!hasColours || pairs <= 16) return ColourMode::kNone;
  if (rgb && colors >= 0x1000000) return ColourMode::kDirect;
  if (colors >= 256) return ColourMode::k256;
  if (colors >= 16) return ColourMode::kSixteen;
  if (colors >= 8) return ColourMode::kEight;
  return ColourMode::kNone;
}

int foregroundColour(ColourMode mode, int attribute) {
  switch (mode) {
    case ColourMode::kDirect:
      return kPcRgb[attribute];
    case ColourMode::k256:
      return nearest256(kPcRgb[attribute]);
    case ColourMode::kSixteen:
      return ansiOf(attribute);
    default:
      return kPcToAnsi[attribute & 7];
  }
}

int backgroundColour(ColourMode mode, int displayColour) {
  const int rgb = displayRgb(displayColour);
  switch (mode) {
    case ColourMode::kDirect:
      return rgb;
    case ColourMode::k256:
      return nearest256(rgb);
    case ColourMode::kSixteen:
      return ansiOf(nearestPc(rgb, 16));
    default:
      return kPcToAnsi[nearestPc(rgb, 8)];
  }
}

Emphasis emphasisOf(ColourMode mode, int attribute) {
  if (mode == ColourMode::kNone) {
    if (attribute == 14) return Emphasis::kPlain;
    if (attribute == 12) return Emphasis::kReverse;
  }
  const bool boldBright = mode == ColourMode::kNone || mode == ColourMode::kEight;
  return boldBright && attribute >= 8 ? Emphasis::kBold : Emphasis::kPlain;
}

}  // namespace vrxu
