#include "base/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <optional>
#include <sstream>
#include <system_error>
#include <version>

#include "base/fatal_error.h"

namespace vrxu {

std::size_t writeNumberText(float value, char* out) {
  // Whole numbers of up to seven digits (every slot number): their digits at once.
  if (std::fabs(value) <= 9999999.0f) {
    const int whole = static_cast<int>(value);
    if (static_cast<float>(whole) == value) {
      return static_cast<std::size_t>(std::to_chars(out, out + kMaxNumberText, whole).ptr - out);
    }
  }
  const std::string text = numberText(value);
  std::copy(text.begin(), text.end(), out);
  return text.size();
}

std::string numberText(float value) {
  if (value == 0.0f) return "0";
  // Infinity and NaN have no number text; no file can hold them.
  if (!std::isfinite(value)) throw FatalError(FailureKind::kRecord, messages::kOverflow);
  // Whole numbers of up to seven digits are exact: their text is their digits.
  if (std::fabs(value) <= 9999999.0f && value == std::trunc(value)) {
    return std::to_string(static_cast<int>(value));
  }
  // Sixteen significant digits of the float's exact value: d.ddddddddddddddde±XX.
  // (std::to_chars, so that the text never follows the locale's decimal mark.)
  char buf[40];
  const std::to_chars_result written =
      std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(std::fabs(value)),
                    std::chars_format::scientific, 15);
  *written.ptr = '\0';
  char digits[16];
  int count = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits[count++] = *p;
  }
  int point = std::atoi(p + 1) + 1;  // digits before the decimal point

  // Seven digits, rounded by the eighth digit only.
  int n = 7;
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      for (int k = 1; k < 7; ++k) digits[k] = '0';
      ++point;
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  const int lastPower = point - n;

  std::string text;
  if (value < 0) text += '-';
  if (point > 7 || lastPower < -7) {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits + 1, n - 1);
    }
    int exponent = point - 1;
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    exponent = std::abs(exponent);
    if (exponent >= 100) text += static_cast<char>('0' + exponent / 100);
    text += static_cast<char>('0' + exponent / 10 % 10);
    text += static_cast<char>('0' + exponent % 10);
  } else if (point <= 0) {
    text += '.';
    text.append(static_cast<std::size_t>(-point), '0');
    text.append(digits, n);
  } else {
    for (int i = 0; i < point; ++i) text += i < n ? digits[i] : '0';
    if (n > point) {
      text += '.';
      text.append(digits + point, n - point);
    }
  }
  return text;
}

namespace {

bool isDigitIn(char c, int base) {
  if (base == 16) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
  if (base == 8) return c >= '0' && c <= '7';
  return c >= '0' && c <= '9';
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

float checkedFloat(double value) {
  if (std::fabs(value) > static_cast<double>(FLT_MAX))
    throw FatalError(FailureKind::kRecord, messages::kOverflow);
  return static_cast<float>(value);
}

// Where the number at the start of a number field's bytes (tabs and line feeds taken
// out) ends: the one syntax that reading a field and testing it for one number share.
// &H1F, &O17 and &17 are whole numbers in base 16 or 8; anything else is decimal:
// [sign] digits [. digits] [E or D [sign] digits], an exponent counting only with its
// digits.
struct NumberSyntax {
  bool anyDigit = false;
  int base = 10;
  std::size_t digitsFrom = 0;                  // base 16 or 8: where the digits begin
  std::size_t exponentAt = std::string::npos;  // base 10: the letter of the exponent
  std::size_t end = 0;                         // the first byte that is not part of it
};

NumberSyntax scanNumber(const std::string& s) {
  NumberSyntax found;
  std::size_t i = 0;
  auto digits = [&](int base) {
    const std::size_t from = i;
    while (i < s.size() && isDigitIn(s[i], base)) ++i;
    return i > from;
  };
  if (!s.empty() && s[0] == '&') {
    i = 1;
    found.base = 8;
    if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
      found.base = 16;
      ++i;
    } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
      ++i;
    }
    found.digitsFrom = i;
    found.anyDigit = digits(found.base);
    found.end = i;
    return found;
  }
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  found.anyDigit = digits(10);
  if (i < s.size() && s[i] == '.') {
    ++i;
    found.anyDigit = digits(10) || found.anyDigit;
  }
  found.end = i;
  if (found.anyDigit && i < s.size() &&
      (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    const std::size_t letter = i++;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits(10)) {
      found.exponentAt = letter;
      found.end = i;
    }
  }
  return found;
}

// The bytes of a number field without its tabs and line feeds, which count for nothing.
std::string withoutTabsAndLineFeeds(std::string_view bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\t' && c != '\n') s += c;
  }
  return s;
}

// The whole number in `base` that `digits` spell.
float radixValue(std::string_view digits, int base) {
  double value = 0;
  for (const char c : digits) {
    value = value * base + digitValue(c);
    if (value > static_cast<double>(FLT_MAX))
      throw FatalError(FailureKind::kRecord, messages::kOverflow);
  }
  return checkedFloat(value);
}

// The power of ten of the leading digit of a decimal number text ([sign] digits
// [. digits] [e [sign] digits]): 0 for 1 to 9.99, -1 for .1 to .99, 400 for a 1 with
// 400 zeros behind it. It tells a number too large for a float from one too small,
// whatever the text looks like. Nothing when every digit is 0.
std::optional<long> leadingPower(const std::string& number) {
  std::size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
  long power = 0;
  bool found = false;
  for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
    if (found) ++power;
    found = found || number[i] != '0';
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
      if (!found) --power;
      found = found || number[i] != '0';
    }
  }
  if (!found) return std::nullopt;
  if (i < number.size() && number[i] == 'e') {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    long exponent = 0;
    for (; i < number.size(); ++i) {
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1L << 30);  // far beyond any float
    }
    power += negative ? -exponent : exponent;
  }
  return power;
}

// The nearest float to a decimal number text ([sign] digits [. digits] [e [sign] digits]),
// read the same way in every locale and with every standard library. Beyond the
// single-precision range, the number's own power of ten decides: too large a magnitude
// is "Overflow", too small a one becomes the nearest float (0 below the smallest).
float decimalToFloat(const std::string& number) {
  float value = 0;
  bool outOfRange = false;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const char* first = number.data();
  const char* last = first + number.size();
  const bool negative = *first == '-';
  if (*first == '+' || *first == '-') ++first;  // from_chars takes no plus sign
  outOfRange = std::from_chars(first, last, value).ec == std::errc::result_out_of_range;
  if (negative) value = -value;
#else
  // A standard library without from_chars for floats: a stream in the classic locale,
  // which reads the same bytes whatever the program's locale, and fails out of range.
  std::istringstream in(number);
  in.imbue(std::locale::classic());
  in >> value;
  outOfRange = in.fail();
#endif
  if (outOfRange || !std::isfinite(value)) {
    const std::optional<long> power = leadingPower(number);
    if (power && *power >= 0) throw FatalError(FailureKind::kRecord, messages::kOverflow);
    return std::isfinite(value) ? value : 0.0f;  // the nearest float: a tiny one, or 0
  }
  return value;
}

}  // namespace

float parseNumberField(std::string_view bytes) {
  if (const std::optional<float> value = plainDigitsValue(bytes)) return *value;
  const std::string s = withoutTabsAndLineFeeds(bytes);
  const NumberSyntax number = scanNumber(s);
  if (number.base != 10) {
    return radixValue(std::string_view(s).substr(number.digitsFrom, number.end - number.digitsFrom),
                      number.base);
  }
  if (!number.anyDigit) return 0.0f;
  // In the form from_chars reads: the exponent's letter as e.
  std::string decimal = s.substr(0, number.end);
  if (number.exponentAt != std::string::npos) decimal[number.exponentAt] = 'e';
  return decimalToFloat(decimal);
}

bool holdsOneNumber(std::string_view bytes) {
  const std::string s = withoutTabsAndLineFeeds(bytes);
  const NumberSyntax number = scanNumber(s);
  return number.anyDigit && number.end == s.size();
}

}  // namespace vrxu
