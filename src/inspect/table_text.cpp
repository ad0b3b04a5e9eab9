/*
 * Converts table texts between code page 437 bytes and UTF-8, in both directions. Going out, each
 * byte becomes a glyph and the glyph its UTF-8 bytes; coming back, one UTF-8 character at a time
 * is decoded and looked up as a byte. Plain ASCII is the same in both and is copied without
 * conversion. Reading back is all or nothing: the first character that cannot be stored ends it
 * with a message and no text.
 */
#include "inspect/table_text.h"

#include <algorithm>
#include <cstdio>

#include "base/code_page.h"
#include "base/utf8.h"

namespace vrxu {

namespace {

// Writes one, two or three bytes, so the character must be below 0x10000. For example 0xE9 gives
// C3 A9, and 0x2588 gives E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The byte 255 is the no-break space, which the screen draws as a blank; the byte 0
// has no glyph at all and stands as a blank.
constexpr char32_t kNoBreakSpace = 0xA0;

// A glyph below 32 would put a control code into the table, where a tab or a line end splits a
// row. The blank put in its place is read back as 32.
char32_t glyphOf(unsigned char byte) {
  if (byte == 255) return kNoBreakSpace;
  const char32_t glyph = cp437ToUnicode(byte);
  return glyph < 32 ? U' ' : glyph;
}

// Has to mirror glyphOf: the no-break space is matched before the lookup, just as byte 255 is
// there, so that the byte survives the round trip.
std::optional<unsigned char> byteOf(char32_t character) {
  if (character == kNoBreakSpace) return 255;
  if (const std::optional<std::uint8_t> byte = unicodeToCp437(character)) return *byte;
  return std::nullopt;
}

// The next character of a UTF-8 text at `at`, which moves past it; nothing for bytes
// that are no character.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  // The caller must make sure that `at` is inside the text. The lead byte is consumed even when it
  // is invalid, so each call moves forward.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const std::optional<Utf8Lead> start = utf8Lead(lead);
  if (!start) return std::nullopt;
  char32_t value = start->value;
  for (int i = 0; i < start->following; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at]);
    // The byte that breaks the sequence is not consumed; `at` stays on it.
    if (!isUtf8Continuation(next)) return std::nullopt;
    value = withUtf8Continuation(value, next);
    ++at;
  }
  // Bytes can follow each other correctly and still spell no character, so the finished value is
  // checked as well, against the least value given for its lead byte.
  if (!isUtf8Character(value, start->least)) return std::nullopt;
  return value;
}

std::string codePoint(char32_t c) {
  char text[16];
  // At least four digits are written. "U+", eight digits at most and the closing zero take 11 of
  // the 16 bytes.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// What a character that shows nothing is called, where it has a name a player may
// know; empty for one that shows itself.
std::string invisibleName(char32_t c) {
  // The particular names come before the ranges, as a tab, a line end and a carriage return would
  // otherwise be called control codes.
  switch (c) {
    case U'\t':
      return "a tab";
    case U'\n':
      return "a line end";
    case U'\r':
      return "a carriage return";
    case 0xFEFF:
      return "a byte-order mark";
    case 0xAD:
      return "a soft hyphen";
    default:
      break;
  }
  const bool control = c < 32 || (c >= 0x7F && c < 0xA0);
  const bool format =
      (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064);
  if (control) return "a control code";
  if (format) return "an invisible character";
  return {};
}

}  // namespace

bool isPlainAscii(std::string_view text) {
  // One comparison tests both ends, because the subtraction wraps in a byte: 32 becomes 0 and 126
  // becomes 94, while 127 becomes 95, a tab 233 and byte 128 becomes 96. An empty text passes.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c - 32) < 95; });
}

void appendShownText(std::string& shown, std::string_view bytes) {
  if (isPlainAscii(bytes)) {
    shown += bytes;  // as it stands in UTF-8
    return;
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Byte 127 is left out of the direct copy, as code page 437 has a glyph for it.
    if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      appendUtf8(shown, glyphOf(byte));
    }
  }
}

std::string shownText(std::string_view bytes) {
  std::string shown;
  appendShownText(shown, bytes);
  return shown;
}

std::optional<std::string> storedText(std::string_view shown, std::string& problem) {
  if (isPlainAscii(shown)) return std::string(shown);
  std::string bytes;
  // There is no step in the loop header because nextUtf8 moves `at`; `from` keeps the start of the
  // character for the message.
  for (std::size_t at = 0; at < shown.size();) {
    const std::size_t from = at;
    const std::optional<char32_t> character = nextUtf8(shown, at);
    if (!character) {
      problem = "bytes that are not UTF-8 (a table is read as UTF-8)";
      return std::nullopt;
    }
    // Control codes and 127 are not taken as they stand but looked up, so a raw tab in the text is
    // refused rather than stored as byte 9.
    const std::optional<unsigned char> byte = *character >= 32 && *character < 127
                                                  ? std::optional<unsigned char>(*character)
                                                  : byteOf(*character);
    if (!byte) {
      const std::string name = invisibleName(*character);
      // A visible character is quoted with its own bytes from the text, followed by its code; an
      // invisible one would show as empty quotes, so its code leads and its name follows.
      problem = (name.empty() ? "\"" + std::string(shown.substr(from, at - from)) + "\" (" +
                                    codePoint(*character) + ")"
                              : codePoint(*character) + " (" + name + ")") +
                ", which code page 437 has no glyph for";
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace vrxu
