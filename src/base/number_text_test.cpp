/*
 * Checks the way from float to decimal text and back. Writing is held against a table and against
 * a second implementation, which finds the float's exact digits by long multiplication and shares
 * no code with the first; the in-place writer must give the same bytes as the string one. Reading
 * is checked by tables of field forms and overflows, and by a round trip of the whole numbers up
 * to seven digits. The last test repeats a few cases under a locale with a decimal comma.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "test_support/fatal.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

TEST(NumberText, Table) {
  // Several rows sit on the edges of the format. .0000001 needs seven decimals and stays plain,
  // while .01234567 would need eight and takes the exponent form. 9999999.5 is no float: it lies
  // halfway between two and becomes 10000000, hence 1E+07.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {3.0f, "3"},
      {-3.0f, "-3"},
      {50.0f, "50"},
      {0.5f, ".5"},
      {-0.25f, "-.25"},
      {1.5f, "1.5"},
      {0.1f, ".1"},
      {123.4567891f, "123.4568"},
      {1234567.0f, "1234567"},
      {1234567.5f, "1234568"},
      {12345678.0f, "1.234568E+07"},
      {10000000.0f, "1E+07"},
      {0.00001f, ".00001"},
      {0.0000001f, ".0000001"},
      {0.00000001f, "1E-08"},
      {0.01234567f, "1.234567E-02"},
      {9999999.0f, "9999999"},
      {9999999.5f, "1E+07"},
      {-1e-20f, "-1E-20"},
      {3.4028235e38f, "3.402823E+38"},
      {1.4e-45f, "1.401298E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// An independent, slow reference: the float's exact decimal value by big-number
// arithmetic, rounded to 16 digits (halves to even), then to 7 by the eighth digit.
std::string exactDigits(float value, int& pointPosition) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The eight exponent bits of a single, below the sign; the 23 bits under them are the fraction.
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t mantissa = bits & 0x7FFFFF;
  int exponent;
  if (biased == 0) {
    // Subnormal numbers have no hidden leading bit and count in units of 2^-149.
    exponent = -149;
  } else {
    // The hidden bit makes the mantissa a whole number of 24 bits, so the bias is 127 + 23 = 150.
    // For 1.0 the field is 127: 2^23 * 2^-23.
    mantissa |= 0x800000;
    exponent = biased - 150;
  }
  // Decimal digits of mantissa * 2^exponent, least significant first.
  std::vector<int> digits;
  for (std::uint64_t m = mantissa; m > 0; m /= 10) digits.push_back(static_cast<int>(m % 10));
  auto multiply = [&digits](int factor) {
    int carry = 0;
    for (int& d : digits) {
      const int product = d * factor + carry;
      d = product % 10;
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10) digits.push_back(carry % 10);
  };
  int fractionDigits = 0;
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) multiply(2);
  } else {
    for (int i = 0; i < -exponent; ++i) multiply(5);  // m / 2^k = m * 5^k / 10^k
    fractionDigits = -exponent;
  }
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
  // For .5 the digits are those of 2^23 * 5^24 = 5 * 10^23: 24 of them, with 24 behind the point,
  // so the position is 0.
  pointPosition = static_cast<int>(text.size()) - fractionDigits;
  // Needs a digit other than 0; the caller answers zero before it comes here.
  const std::size_t first = text.find_first_not_of('0');
  pointPosition -= static_cast<int>(first);
  return text.substr(first);
}

// Rounds in the same two steps as numberText, since going straight to seven digits can differ:
// 1234567 4 99999999 6 first becomes 1234567 5 00000000, and its eighth digit then rounds the
// result up to 1234568.
std::string referenceNumberText(float value) {
  if (value == 0) return "0";
  int point = 0;
  std::string digits = exactDigits(std::fabs(value), point);
  // At least 17 digits, so that the rest cut off below has a first digit to look at.
  digits.resize(std::max<std::size_t>(digits.size(), 17), '0');
  // To 16 digits, halves to even.
  std::string rest = digits.substr(16);
  digits.resize(16);
  const bool above =
      rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
  const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  // Cuts to `length` digits and adds one to the last. When all are nines, 9999999 becomes 1000000
  // and the point moves one place right.
  auto roundUp = [&digits, &point](std::size_t length) {
    std::string d = digits.substr(0, length);
    int i = static_cast<int>(length) - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++point;
    } else {
      ++d[i];
    }
    digits = d;
  };
  if (above || (half && (digits[15] - '0') % 2 == 1)) roundUp(16);
  digits.resize(16, '0');
  // Read before the cut to seven digits drops it.
  const bool up = digits[7] >= '5';
  digits.resize(7);
  if (up) roundUp(7);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string text = value < 0 ? "-" : "";
  // Exponent form when more than seven digits stand before the point or more than seven decimals
  // would follow it. For 1E-08 the point is -7 and n is 1, which gives -8.
  if (point > 7 || point - n < -7) {
    text += digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", point - 1 < 0 ? '-' : '+',
                  std::abs(point - 1));
    return text + exponent;
  }
  if (point <= 0) return text + "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (n <= point) return text + digits + std::string(static_cast<std::size_t>(point - n), '0');
  return text + digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

TEST(NumberText, AgreesWithExactReference) {
  std::vector<float> sample;
  // Around every power of ten a float can reach, and the roundings to seven digits.
  for (int p = -45; p <= 38; ++p) {
    for (const double m : {1.0, 9.9999995, 9.999999, 5.0, 1.0000005, 1.2345675}) {
      const float f = static_cast<float>(m * std::pow(10.0, p));
      // At the top power some products leave the range of a float, such as 5E+38, and numberText
      // has no text for infinity.
      if (!std::isfinite(f) || f == 0) continue;
      float below = f, above = f;
      // The number itself and its three nearest neighbours on each side. Below the smallest float
      // the walk stops at 0.
      for (int step = 0; step < 4; ++step) {
        sample.push_back(below);
        sample.push_back(above);
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, INFINITY);
      }
    }
  }
  // A fixed seed, so each run tests the same numbers and a mismatch can be repeated.
  std::mt19937 random(20261223);
  for (int i = 0; i < 40000; ++i) {
    // Random bits rather than random values: they spread over all exponents and both signs.
    // Patterns that are infinity or NaN are dropped.
    std::uint32_t bits = static_cast<std::uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) sample.push_back(f);
  }
  int mismatches = 0;
  for (float f : sample) {
    char written[kMaxNumberText];
    // The length returned marks the end, as no zero byte is written behind the text.
    const std::string inPlace(written, writeNumberText(f, written));
    // Each mismatch is counted, but only the first ten are printed.
    if ((numberText(f) != referenceNumberText(f) || inPlace != numberText(f)) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << f << ": " << numberText(f) << " and " << inPlace << " vs "
                    << referenceNumberText(f);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << sample.size();
}

TEST(NumberText, WholeNumbersArePlainAndReadBackExactly) {
  // All of these are below 2^24, so each one is exact as a float. The loop makes a single plain
  // comparison per number, and FAIL ends the test at the first wrong one.
  for (int n = -9999999; n <= 9999999; ++n) {
    const float value = static_cast<float>(n);
    const std::string text = numberText(value);
    char written[kMaxNumberText];
    const std::size_t length = writeNumberText(value, written);
    if (text != std::to_string(n) || std::string_view(written, length) != text ||
        parseNumberField(text) != value) {
      FAIL() << n << " gives " << text << " and " << std::string_view(written, length);
    }
  }
}

TEST(NumberField, Forms) {
  // Far more zeros than the range of a float, so that the outcome depends on the exponent and the
  // place of the first digit together.
  const std::string zeros(400, '0');
  // A field is read as far as it makes sense: &18 stops at the 8, which is no octal digit, and 3E+
  // drops an exponent without digits. 16777217 is 2^24 + 1, halfway between two floats, and goes
  // to the even one.
  const struct {
    std::string bytes;
    float value;
  } cases[] = {
      {"3", 3},
      {"3.0", 3},
      {"+3", 3},
      {"3E0", 3},
      {"30E-1", 3},
      {"3abc", 3},
      {"abc", 0},
      {"", 0},
      {"\"3\"", 0},
      {"-2.5", -2.5f},
      {".5", 0.5f},
      {"5.", 5},
      {"1D2", 100},
      {"1d-1", 0.1f},
      {"2e+1", 20},
      {"3E", 3},
      {"3E+", 3},
      {"1.2.3", 1.2f},
      {"-", 0},
      {".", 0},
      {"\t4\n2", 42},
      {"3!", 3},
      {"3#", 3},
      {"7%", 7},
      {"7&", 7},
      {"&H1F", 31},
      {"&hff", 255},
      {"&O17", 15},
      {"&17", 15},
      {"&H", 0},
      {"&18", 1},
      {"1e-50", 0},
      {"16777217", 16777216},
      // Too small for a float, however it is written: 0, never "Overflow".
      {"." + zeros + "1", 0},
      {"-0." + zeros + "1", 0},
      {"0." + zeros + "1E+3", 0},
      {"1" + zeros + "E-400", 1},
      {"1E-40", 1e-40f},
  };
  // The comparison is exact, but takes a minus zero for 0.
  for (const auto& c : cases) EXPECT_EQ(parseNumberField(c.bytes), c.value) << c.bytes;
}

TEST(NumberField, BeyondSinglePrecisionIsOverflow) {
  const std::string zeros(400, '0');
  // The size counts, not the look of the text: a 1 after the point and 400 zeros stands for
  // 10^-401, and E+500 lifts it to 10^99, past the largest float of about 3.4E+38.
  for (const std::string& bytes :
       {std::string("1E39"), std::string("-4e38"), "1" + zeros, "." + zeros + "1E+500",
        std::string("&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")}) {
    EXPECT_EQ(testing::failureOf([&] { parseNumberField(bytes); }), "Overflow") << bytes;
  }
}

TEST(NumberText, InfinityAndNanAreOverflow) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(testing::failureOf([&] { numberText(value); }), "Overflow") << value;
  }
}

// A locale whose decimal mark is a comma, built into a temporary folder.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "localedef is missing";
    }
    // The locale is compiled into the temporary folder, and LOCPATH must name that folder before
    // setlocale looks for it.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + dir.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings: status 1
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    // This decides whether the locale was built, as the exit status is ignored.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Without a comma in force the test would pass and prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  // Runs after a skipped or failed SetUp too. The locale belongs to the whole process and would
  // otherwise stay set for the tests that follow.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  testing::TempDir dir;
};

TEST_F(CommaLocale, NumbersAreReadAndWrittenWithAFullStop) {
  EXPECT_EQ(parseNumberField("2.5"), 2.5f);
  EXPECT_EQ(parseNumberField("-.25E1"), -2.5f);
  EXPECT_EQ(parseNumberField("2,5"), 2.0f);  // a comma is no decimal mark in a field
  EXPECT_EQ(numberText(2.5f), "2.5");
  EXPECT_EQ(numberText(123.4567891f), "123.4568");
  EXPECT_EQ(numberText(0.01234567f), "1.234567E-02");
}

}  // namespace
}  // namespace vrxu
