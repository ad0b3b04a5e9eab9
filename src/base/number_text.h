// The decimal text of a number, as the data files and the screen show it: at most
// seven significant digits, no blank around it, plain digits for whole numbers up to
// 9999999, exponent form (1.234568E+07, 1E-08) for very large or small magnitudes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrxu {

std::string numberText(float value);

// The same text written at `out`, which has room for kMaxNumberText bytes; returns its
// length. Whole numbers are written without building a string first.
inline constexpr std::size_t kMaxNumberText = 16;
std::size_t writeNumberText(float value, char* out);

// Reads a number from the bytes of a number field: optional sign, digits with at most
// one full stop, an optional exponent (E or D in either case); &H hexadecimal, &O or &
// octal. Tabs and line feeds are skipped; the first byte that cannot continue the number
// ends it. A field holding no number gives 0. A value beyond the single-precision range
// throws FatalError("Overflow").
float parseNumberField(std::string_view bytes);

// Whether the bytes of a number field hold one number and nothing else: what
// parseNumberField reads, to the last byte (tabs and line feeds aside). An empty
// field, a word, a quoted number or a number with more behind it ("2O") holds none.
bool holdsOneNumber(std::string_view bytes);

// The value of plain digits (0 to 9 only, one to seven of them), which is exact; nothing
// for any other bytes. The one rule for plain digits: parseNumberField takes it for its
// common case, and so does a reader that has already found such digits.
inline std::optional<float> plainDigitsValue(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 7) return std::nullopt;
  int whole = 0;
  for (const char digit : bytes) {
    if (digit < '0' || digit > '9') return std::nullopt;
    whole = whole * 10 + (digit - '0');
  }
  return static_cast<float>(whole);
}

}  // namespace vrxu
