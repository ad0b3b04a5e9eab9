#include "inspect/table_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/every_byte.h"

namespace vrxu {
namespace {

// Each byte outside 32 to 126 is seen wherever it falls.
TEST(TableText, PlainAsciiIsEveryByteFrom32To126) {
  testing::forEveryByteAtEveryPlace({' ', '~', 'Q'}, [](const std::string& text, int value) {
    ASSERT_EQ(isPlainAscii(text), value >= 32 && value <= 126);
  });
  EXPECT_TRUE(isPlainAscii(""));
}

// Every byte of code page 437 is shown as one character in UTF-8, none of them a tab or
// a line end, and read back as itself; a character code page 437 lacks is named, an
// invisible one by its code alone.
TEST(TableText, EveryByteShownAndStoredBack) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const std::string shown = shownText(text);
    EXPECT_EQ(shown.find_first_of("\t\r\n"), std::string::npos) << byte;
    std::string problem;
    EXPECT_EQ(storedText(shown, problem), text) << byte << " " << problem;
  }
  const struct {
    const char* shown;
    const char* problem;
  } cases[] = {
      {"\xe2\x82\xac", "\"\xe2\x82\xac\" (U+20AC), which code page 437 has no glyph for"},
      {"a\xef\xbb\xbf", "U+FEFF (a byte-order mark), which code page 437 has no glyph for"},
      {"\x07", "U+0007 (a control code), which code page 437 has no glyph for"},
      {"\t", "U+0009 (a tab), which code page 437 has no glyph for"},
      {"\xe2\x80\x8b", "U+200B (an invisible character), which code page 437 has no glyph for"},
      {"\xc3", "bytes that are not UTF-8 (a table is read as UTF-8)"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(storedText(c.shown, problem)) << c.shown;
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
}  // namespace vrxu
