#include "base/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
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
  if (!std::isfinite(value)) throw FatalError(messages::kOverflow);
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
  if (std::fabs(value) > static_cast<double>(FLT_MAX)) throw FatalError(messages::kOverflow);
  return static_cast<float>(value);
}

// &H1F, &O17, &17: a whole number in base 16 or 8.
float parseRadix(std::string_view s, std::size_t i) {
  int base = 8;
  if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
    ++i;
  }
  double value = 0;
  for (; i < s.size() && isDigitIn(s[i], base); ++i) {
    value = value * base + digitValue(s[i]);
    if (value > static_cast<double>(FLT_MAX)) throw FatalError(messages::kOverflow);
  }
  return checkedFloat(value);
}

// The nearest float to a decimal number text ([sign] digits [. digits] [e [sign] digits]),
// read the same way in every locale. Too large a magnitude is "Overflow"; too small a
// one becomes 0.
float decimalToFloat(const std::string& number) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const char* first = number.data();
  const char* last = first + number.size();
  const bool negative = *first == '-';
  if (*first == '+' || *first == '-') ++first;  // from_chars takes no plus sign
  float value = 0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range) {
    double wide = 0;
    const std::from_chars_result readWide = std::from_chars(first, last, wide);
    const bool tooLarge =
        readWide.ec == std::errc{} ? std::fabs(wide) > 1 : number.find("e-") == std::string::npos;
    if (tooLarge) throw FatalError(messages::kOverflow);
    value = 0;
  }
  return negative ? -value : value;
#else
  // A standard library without from_chars for floats: a stream in the classic locale,
  // which reads the same bytes whatever the program's locale. Out of range, it fails
  // with the nearest value it could make: beyond the largest float, or below the
  // smallest (which reads as that value, or 0).
  std::istringstream in(number);
  in.imbue(std::locale::classic());
  float value = 0;
  in >> value;
  if (in.fail() && !(std::fabs(value) <= 1)) throw FatalError(messages::kOverflow);
  return value;
#endif
}

}  // namespace

float parseNumberField(std::string_view bytes) {
  if (const std::optional<float> value = plainDigitsValue(bytes)) return *value;
  std::string s;
  s.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\t' && c != '\n') s += c;
  }
  std::size_t i = 0;
  if (i < s.size() && s[i] == '&') return parseRadix(s, i + 1);

  // Gather the longest prefix that forms a decimal number, in the form from_chars reads.
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool anyDigit = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      number += s[i];
      anyDigit = true;
    } else if (s[i] == '.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0f;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    bool expDigit = false;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
      exponent += s[j];
      expDigit = true;
    }
    if (expDigit) number += exponent;
  }
  return decimalToFloat(number);
}

bool holdsOneNumber(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    if (c != '\t' && c != '\n') s += c;
  }
  std::size_t i = 0;
  auto digits = [&](bool (*isDigit)(char)) {
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i > start;
  };
  const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
  if (!s.empty() && s[0] == '&') {
    i = 1;
    bool (*isDigit)(char) = [](char c) { return c >= '0' && c <= '7'; };
    if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
      isDigit = [](char c) { return isDigitIn(c, 16); };
      ++i;
    } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
      ++i;
    }
    return digits(isDigit) && i == s.size();
  }
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool anyDigit = digits(decimal);
  if (i < s.size() && s[i] == '.') {
    ++i;
    anyDigit = digits(decimal) || anyDigit;
  }
  if (!anyDigit) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits(decimal)) return false;
  }
  return i == s.size();
}

}  // namespace vrxu
