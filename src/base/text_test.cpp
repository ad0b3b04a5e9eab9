/*
 * Compares the case functions with expectations worked out one byte at a time. They handle sixteen
 * bytes at once, so a mistake could show at one position only; that is why two tests vary the
 * place as well as the byte.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/every_byte.h"

namespace vrxu {
namespace {

// Among neighbours that are no letters, and letters: found exactly where it is a to z.
TEST(Text, HasLowerCaseFindsEveryLowerCaseLetterAndNothingElse) {
  // '`' and '{' stand just before 'a' and just after 'z', where a wrong range limit would show.
  testing::forEveryByteAtEveryPlace({'A', '\x80', '\xFF', '@', '{', '`'},
                                    [](const std::string& text, int value) {
                                      const bool expected = value >= 'a' && value <= 'z';
                                      ASSERT_EQ(hasLowerCase(text), expected);
                                    });
  EXPECT_FALSE(hasLowerCase(""));
}

// Each letter is changed, and nothing else, wherever it falls.
TEST(Text, UpperCaseChangesEveryLetterWhereverItFalls) {
  testing::forEveryByteAtEveryPlace({'a', 'z', '\x80', '\xFF', '@', '{', '`'},
                                    [](const std::string& text, int) {
                                      std::string expected = text;
                                      for (char& c : expected) {
                                        if (c >= 'a' && c <= 'z') {
                                          c = static_cast<char>(c - 'a' + 'A');
                                        }
                                      }
                                      ASSERT_EQ(upperCase(text), expected);
                                    });
}

TEST(Text, CaseChangesOnlyTheLettersAToZ) {
  // 0xE1 is 'a' with the top bit set, and 0xC1 below is 'A' with it: both must stay as they are.
  EXPECT_EQ(upperCase("abc xyz {}`@ \xE1"), "ABC XYZ {}`@ \xE1");
  EXPECT_EQ(lowerCase("ABC XYZ [] @ \xC1"), "abc xyz [] @ \xC1");
}

}  // namespace
}  // namespace vrxu
