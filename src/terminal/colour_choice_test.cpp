#include "terminal/colour_choice.h"

#include <gtest/gtest.h>

namespace vrxu {
namespace {

TEST(ColourChoice, TierByWhatTheDescriptionOffers) {
  const struct {
    bool hasColours;
    int colors;
    int pairs;
    bool rgb;
    ColourMode mode;
  } cases[] = {
      {false, 256, 256, false, ColourMode::kNone},
      {true, 8, 16, false, ColourMode::kNone},  // too few pairs for 16 foregrounds
      {true, 8, 64, false, ColourMode::kEight},
      {true, 16, 256, false, ColourMode::kSixteen},
      {true, 256, 65536, false, ColourMode::k256},
      {true, 256, 65536, true, ColourMode::k256},  // RGB without the colours for it
      {true, 0x1000000, 0x10000, true, ColourMode::kDirect},
      {true, 0x1000000, 0x10000, false, ColourMode::k256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseColourMode(c.hasColours, c.colors, c.pairs, c.rgb), c.mode)
        << c.colors << " colours, " << c.pairs << " pairs, rgb " << c.rgb;
  }
}

// The PC colour of text attribute a, by the rule of its bits: blue 1, green 2 and red
// 4 at two thirds, bright 8 adds a third to each; brown (6) has its green at one third.
int pcRgb(int a) {
  const int third = a & 8 ? 0x55 : 0;
  const int red = (a & 4 ? 0xAA : 0) + third;
  const int green = a == 6 ? 0x55 : (a & 2 ? 0xAA : 0) + third;
  const int blue = (a & 1 ? 0xAA : 0) + third;
  return red << 16 | green << 8 | blue;
}

// The sixteen colours of terminals, by their numbers (ANSI order: red is 1, blue 4), as
// their standard palette shows them.
constexpr int kAnsiRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                              0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                              0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

TEST(ColourChoice, EachPcColourInEachTier) {
  // Attributes 0 to 15: black, blue, green, cyan, red, magenta, brown, light grey, dark
  // grey, light blue, light green, light cyan, light red, light magenta, yellow, white;
  // in the 256 palette above its first sixteen, which users theme.
  const int palette256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(foregroundColour(ColourMode::kDirect, a), pcRgb(a)) << a;
    EXPECT_EQ(foregroundColour(ColourMode::k256, a), palette256[a]) << a;
    EXPECT_EQ(kAnsiRgb[foregroundColour(ColourMode::kSixteen, a)], pcRgb(a)) << a;
    // With eight colours the bright ones are the dark ones in bold.
    EXPECT_EQ(kAnsiRgb[foregroundColour(ColourMode::kEight, a)], pcRgb(a & 7)) << a;
  }
}

TEST(ColourChoice, EmphasisWhereColourIsMissing) {
  for (int a = 0; a < 16; ++a) {
    const Emphasis eight = a >= 8 ? Emphasis::kBold : Emphasis::kPlain;
    EXPECT_EQ(emphasisOf(ColourMode::kEight, a), eight) << a;
    EXPECT_EQ(emphasisOf(ColourMode::kSixteen, a), Emphasis::kPlain) << a;
    EXPECT_EQ(emphasisOf(ColourMode::k256, a), Emphasis::kPlain) << a;
    EXPECT_EQ(emphasisOf(ColourMode::kDirect, a), Emphasis::kPlain) << a;
  }
  // Without colour, normal text, prompts and the help's Enter prompts stay apart.
  EXPECT_EQ(emphasisOf(ColourMode::kNone, 14), Emphasis::kPlain);
  EXPECT_EQ(emphasisOf(ColourMode::kNone, 12), Emphasis::kReverse);
  EXPECT_EQ(emphasisOf(ColourMode::kNone, 10), Emphasis::kBold);
  EXPECT_EQ(emphasisOf(ColourMode::kNone, 7), Emphasis::kPlain);
}

TEST(ColourChoice, TheDarkBlueBackground) {
  // Display colour 8 is blue at one third, #000055; with 16 or 8 colours it shows as
  // blue, not black.
  EXPECT_EQ(backgroundColour(ColourMode::kDirect, 8), 0x000055);
  EXPECT_EQ(backgroundColour(ColourMode::k256, 8), 17);
  EXPECT_EQ(backgroundColour(ColourMode::kSixteen, 8), 4);
  EXPECT_EQ(backgroundColour(ColourMode::kEight, 8), 4);
  EXPECT_EQ(backgroundColour(ColourMode::kDirect, 0), 0x000000);
  EXPECT_EQ(backgroundColour(ColourMode::kDirect, 63), 0xFFFFFF);
  EXPECT_EQ(backgroundColour(ColourMode::kDirect, 4), 0xAA0000);  // red at two thirds
}

}  // namespace
}  // namespace vrxu
