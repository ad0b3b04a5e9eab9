#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace vrxu {
namespace {

// Every byte value at every place of texts of 1 to 33 bytes (two blocks and a tail),
// among neighbours that are no letters: found exactly where it is a to z.
TEST(Text, HasLowerCaseFindsEveryLowerCaseLetterAndNothingElse) {
  for (std::size_t length = 1; length <= 33; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        for (const char around : {'A', '\x80', '\xFF', '@', '{', '`'}) {
          std::string text(length, around);
          text[at] = static_cast<char>(value);
          const bool expected = value >= 'a' && value <= 'z';
          ASSERT_EQ(hasLowerCase(text), expected)
              << "byte " << value << " at " << at << " of " << length << " among "
              << static_cast<int>(static_cast<unsigned char>(around));
        }
      }
    }
  }
  EXPECT_FALSE(hasLowerCase(""));
}

// Upper case goes sixteen bytes at a time: each letter is changed, and nothing else,
// wherever it falls.
TEST(Text, UpperCaseChangesEveryLetterWhereverItFalls) {
  for (std::size_t length = 1; length <= 33; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        for (const char around : {'a', 'z', '\x80', '\xFF', '@', '{', '`'}) {
          std::string text(length, around);
          text[at] = static_cast<char>(value);
          std::string expected = text;
          for (char& c : expected) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          }
          ASSERT_EQ(upperCase(text), expected)
              << "byte " << value << " at " << at << " of " << length << " among "
              << static_cast<int>(static_cast<unsigned char>(around));
        }
      }
    }
  }
}

TEST(Text, CaseChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCase("abc xyz {}`@ \xE1"), "ABC XYZ {}`@ \xE1");
  EXPECT_EQ(lowerCase("ABC XYZ [] @ \xC1"), "abc xyz [] @ \xC1");
}

}  // namespace
}  // namespace vrxu
