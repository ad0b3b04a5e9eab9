#include "base/code_page.h"

#include <gtest/gtest.h>

namespace vrxu {
namespace {

TEST(CodePage, Glyphs) {
  const struct {
    // An int, so that a failure prints the byte's number and not a character.
    int byte;
    char32_t glyph;
  } cases[] = {{0, U' '},   {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {13, U'♪'},  {27, U'←'},
               {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'},
               {130, U'é'}, {158, U'₧'}, {176, U'░'}, {177, U'▒'}, {178, U'▓'}, {179, U'│'},
               {201, U'╔'}, {205, U'═'}, {219, U'█'}, {220, U'▄'}, {223, U'▀'}, {224, U'α'},
               {225, U'ß'}, {227, U'π'}, {236, U'∞'}, {248, U'°'}, {253, U'²'}, {254, U'■'},
               {255, U' '}};
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.glyph) << c.byte;
  }
}

TEST(CodePage, TypedCharactersMapBackToTheirBytes) {
  // 0 and 255 are left out: the table above shows both as blanks, like 32, and one character can
  // lead back to only one byte.
  for (int b = 1; b < 255; ++b) {
    if (b < 32 || b == 127) continue;  // controls are typed as themselves, not as glyphs
    const auto byte = unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(byte.has_value()) << b;
    EXPECT_EQ(*byte, b);
  }
  EXPECT_FALSE(unicodeToCp437(U'€').has_value());
  // ESC is a control and gives nothing, though byte 27 has a glyph, the left arrow.
  EXPECT_FALSE(unicodeToCp437(U'\x1b').has_value());
}

TEST(CodePage, AsciiStandInsArePrintable) {
  for (int b = 0; b < 256; ++b) {
    const char c = cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= 32 && c < 127) << b;
  }
  EXPECT_EQ(cp437ToAscii('A'), 'A');
  EXPECT_EQ(cp437ToAscii(130), 'e');
  EXPECT_EQ(cp437ToAscii(219), '#');
}

}  // namespace
}  // namespace vrxu
