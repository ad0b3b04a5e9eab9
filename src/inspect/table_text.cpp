#include "inspect/table_text.h"

#include <uchar.h>  // (libc++ has no <cuchar>)

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/code_page.h"
#include "base/utf8.h"

namespace vrxu {

namespace {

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

char32_t glyphOf(unsigned char byte) {
  if (byte == 255) return kNoBreakSpace;
  const char32_t glyph = cp437ToUnicode(byte);
  return glyph < 32 ? U' ' : glyph;
}

std::optional<unsigned char> byteOf(char32_t character) {
  if (character == kNoBreakSpace) return 255;
  if (const std::optional<std::uint8_t> byte = unicodeToCp437(character)) return *byte;
  return std::nullopt;
}

// The next character of a UTF-8 text at `at`, which moves past it; nothing for bytes
// that are no character.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const std::optional<Utf8Lead> start = utf8Lead(lead);
  if (!start) return std::nullopt;
  char32_t value = start->value;
  for (int i = 0; i < start->following; ++i) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at]);
    if (!isUtf8Continuation(next)) return std::nullopt;
    value = withUtf8Continuation(value, next);
    ++at;
  }
  if (!isUtf8Character(value, start->least)) return std::nullopt;
  return value;
}

std::string codePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

bool isPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c - 32) < 95; });
}

void appendShownText(std::string& shown, std::string_view bytes, Charset charset) {
  if (isPlainAscii(bytes)) {
    shown += bytes;  // as it stands in every character set
    return;
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
      continue;
    }
    const char32_t glyph = glyphOf(byte);
    if (charset == Charset::kUtf8) {
      appendUtf8(shown, glyph);
      continue;
    }
    char converted[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = ::c32rtomb(converted, glyph, &state);
    if (length != static_cast<std::size_t>(-1)) {
      shown.append(converted, length);
    } else {
      const char standIn = cp437ToAscii(byte);
      shown += standIn == '\t' ? ' ' : standIn;
    }
  }
}

// Where every text is plain ASCII, as in almost every row, the row is copied at once.
void appendShownRow(std::string& shown, std::span<const std::string_view> texts, Charset charset) {
  std::size_t size = 0;
  bool plain = true;
  for (const std::string_view text : texts) {
    size += 1 + text.size();
    plain = plain && isPlainAscii(text);
  }
  if (!plain) {
    for (const std::string_view text : texts) {
      shown += '\t';
      appendShownText(shown, text, charset);
    }
    return;
  }
  const std::size_t start = shown.size();
  shown.resize(start + size);
  char* at = shown.data() + start;
  for (const std::string_view text : texts) {
    *at++ = '\t';
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
}

std::string shownText(std::string_view bytes, Charset charset) {
  std::string shown;
  appendShownText(shown, bytes, charset);
  return shown;
}

std::optional<std::string> storedText(std::string_view shown, Charset charset,
                                      std::string& problem) {
  if (isPlainAscii(shown)) return std::string(shown);
  std::string bytes;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < shown.size();) {
    const std::size_t from = at;
    std::optional<char32_t> character;
    if (charset == Charset::kUtf8) {
      character = nextUtf8(shown, at);
    } else {
      char32_t c = 0;
      const std::size_t length = ::mbrtoc32(&c, shown.data() + at, shown.size() - at, &state);
      if (length == static_cast<std::size_t>(-3)) {
        character = c;  // a character the state held, no byte taken
      } else if (length != static_cast<std::size_t>(-1) && length != static_cast<std::size_t>(-2)) {
        character = c;
        at += length == 0 ? 1 : length;
      } else {
        ++at;
      }
    }
    if (!character) {
      problem = "bytes that are no character of the locale's character set";
      return std::nullopt;
    }
    const std::optional<unsigned char> byte = *character >= 32 && *character < 127
                                                  ? std::optional<unsigned char>(*character)
                                                  : byteOf(*character);
    if (!byte) {
      const bool printable = *character >= 0xA0;
      problem = (printable ? "\"" + std::string(shown.substr(from, at - from)) + "\" (" : "(") +
                codePoint(*character) + "), which code page 437 has no glyph for";
      return std::nullopt;
    }
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace vrxu
