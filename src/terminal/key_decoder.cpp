#include "terminal/key_decoder.h"

#include <optional>

#include "base/code_page.h"
#include "base/utf8.h"
#include "console/keys.h"

namespace vrxu {

namespace {

using keys::extended;
namespace scan = keys::scan;

// The scan code of Alt with a letter (either case), by the rows of the PC keyboard;
// 0 for any other character.
std::uint8_t altLetterScanCode(char letter) {
  static constexpr std::uint8_t kByLetter[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
  };
  if (letter >= 'a' && letter <= 'z') return kByLetter[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kByLetter[letter - 'A'];
  return 0;
}

// Function key n as terminals number it: F13 and up carry modifiers.
std::string functionKey(int n, bool linuxKeys) {
  if (linuxKeys && n >= 13) {
    return n <= 20 ? extended(static_cast<std::uint8_t>(scan::kShiftF1 + n - 11)) : std::string{};
  }
  // The scan codes of F1 and of F11 alone, with Shift, with Ctrl and with Alt.
  struct Codes {
    std::uint8_t f1;
    std::uint8_t f11;
  };
  static constexpr Codes kByModifier[5] = {{scan::kF1, scan::kF11},
                                           {scan::kShiftF1, 135},
                                           {scan::kCtrlF1, 137},
                                           {0, 0},
                                           {scan::kAltF1, 139}};
  if (n < 1 || n > 60) return {};
  const Codes codes = kByModifier[(n - 1) / 12];
  if (codes.f1 == 0) return {};  // Ctrl+Shift
  const int k = (n - 1) % 12 + 1;
  return extended(static_cast<std::uint8_t>(k <= 10 ? codes.f1 + k - 1 : codes.f11 + k - 11));
}

std::string keyCodeText(int code, const KeyCodeTable& table) {
  if (code >= functionKeyNumber(1) && code <= functionKeyNumber(63)) {
    return functionKey(code - functionKeyNumber(1) + 1, table.linuxFunctionKeys);
  }
  // clang-format off
  switch (static_cast<SequenceKey>(code)) {
    case SequenceKey::kHome: return extended(scan::kHome);
    case SequenceKey::kUp: return extended(scan::kUp);
    case SequenceKey::kPageUp: return extended(scan::kPageUp);
    case SequenceKey::kLeft: return extended(scan::kLeft);
    case SequenceKey::kRight: return extended(scan::kRight);
    case SequenceKey::kEnd: return extended(scan::kEnd);
    case SequenceKey::kDown: return extended(scan::kDown);
    case SequenceKey::kPageDown: return extended(scan::kPageDown);
    case SequenceKey::kInsert: return extended(scan::kInsert);
    case SequenceKey::kDelete: return extended(scan::kDelete);
    case SequenceKey::kBackTab: return extended(scan::kShiftTab);
    case SequenceKey::kBackspace: return std::string(1, keys::kBackspace);
    case SequenceKey::kEnter: return std::string(1, keys::kEnter);
    case SequenceKey::kCtrlLeft: return extended(scan::kCtrlLeft);
    case SequenceKey::kCtrlRight: return extended(scan::kCtrlRight);
    case SequenceKey::kCtrlHome: return extended(scan::kCtrlHome);
    case SequenceKey::kCtrlEnd: return extended(scan::kCtrlEnd);
    case SequenceKey::kCtrlPageDown: return extended(scan::kCtrlPageDown);
    case SequenceKey::kCtrlPageUp: return extended(scan::kCtrlPageUp);
    default: return {};
  }
  // clang-format on
}

bool within(const Input& in, int low, int high) {
  return in.kind == Input::Kind::kCharacter && in.value >= low && in.value <= high;
}

// A control sequence after ESC [ : its parameter and intermediate bytes, then one final
// byte (0 when the sequence broke off).
struct ControlSequence {
  std::string parameters;
  int final = 0;
};

ControlSequence readControlSequence(InputReader& reader, const KeyCodeTable& table) {
  ControlSequence sequence;
  for (;;) {
    const Input in = reader.read(table.escapeDelayMs);
    if (in.none()) return sequence;
    if (within(in, 0x20, 0x3F)) {
      if (sequence.parameters.size() < 16) sequence.parameters += static_cast<char>(in.value);
      continue;
    }
    if (within(in, 0x40, 0x7E)) {
      sequence.final = in.value;
    } else {
      reader.unread(in);
    }
    return sequence;
  }
}

int utf8Character(int lead, InputReader& reader, const KeyCodeTable& table);

// The code page 437 byte of a character typed or pasted; nothing for a control code
// and for a character the code page lacks.
std::optional<std::uint8_t> codePageByte(int c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  if (c >= 128) return unicodeToCp437(static_cast<char32_t>(c));
  return std::nullopt;
}

// The text between ESC [ 200 ~ and ESC [ 201 ~ (a terminal marks a paste so): one
// paste key of its characters, without line breaks, tabs and other control codes.
// Should the end never come, what came within a second is the paste.
std::string readPaste(InputReader& reader, const KeyCodeTable& table) {
  constexpr int kPatienceMs = 1000;
  constexpr std::size_t kLongest = 4096;  // far more than any field takes
  std::string characters;
  for (;;) {
    const Input in = reader.read(kPatienceMs);
    if (in.none()) break;
    int c = -1;
    if (in.kind == Input::Kind::kByte) {
      c = in.value < 0x80 ? in.value : utf8Character(in.value, reader, table);
    } else if (in.kind == Input::Kind::kCharacter) {
      c = in.value;
    }  // a key sequence pasted (a key code) is no text
    if (c == keys::kEscape) {
      const Input next = reader.read(table.escapeDelayMs);
      if (next.isCharacter('[')) {
        const ControlSequence sequence = readControlSequence(reader, table);
        if (sequence.final == '~' && sequence.parameters == "201") break;
      } else if (!next.none()) {
        reader.unread(next);
      }
      continue;
    }
    const std::optional<std::uint8_t> byte = codePageByte(c);
    if (byte && characters.size() < kLongest) characters += static_cast<char>(*byte);
  }
  return keys::paste(characters);
}

// ESC followed by `next`: Alt with a key, an unknown sequence, or a lone Esc.
std::string afterEscape(const Input& next, InputReader& reader, const KeyCodeTable& table) {
  if (next.none()) return std::string(1, keys::kEscape);
  if (next.kind != Input::Kind::kCharacter) return {};  // Alt with a decoded key, or é
  const int c = next.value;
  if (c == keys::kEscape) {  // two presses of Esc
    reader.unread(next);
    return std::string(1, keys::kEscape);
  }
  if (c == '[') {
    // The Linux console's F1 to F5, also sent under other names: ESC [ [ A to E.
    const Input second = reader.read(table.escapeDelayMs);
    if (second.isCharacter('[')) {
      const Input letter = reader.read(table.escapeDelayMs);
      if (within(letter, 'A', 'E')) return functionKey(letter.value - 'A' + 1, false);
      if (!letter.none() && !within(letter, 0x40, 0x7E)) reader.unread(letter);
      return {};
    }
    if (!second.none()) reader.unread(second);
    const ControlSequence sequence = readControlSequence(reader, table);
    if (sequence.final == '~' && sequence.parameters == "200") return readPaste(reader, table);
    return {};  // a sequence of a key the program does not know: swallowed whole
  }
  if (c == 'O') {
    const Input last = reader.read(table.escapeDelayMs);
    if (within(last, 0x40, 0x7E)) return {};
    if (!last.none()) reader.unread(last);
    return extended(altLetterScanCode('O'));
  }
  if (c >= 0 && c < 128) {
    if (const std::uint8_t code = altLetterScanCode(static_cast<char>(c))) {
      return extended(code);
    }
    if (c >= '1' && c <= '9') return extended(static_cast<std::uint8_t>(scan::kAlt1 + c - '1'));
    if (c == '0') return extended(static_cast<std::uint8_t>(scan::kAlt1 + 9));
    if (c == '-') return extended(scan::kAltMinus);
    if (c == '=') return extended(scan::kAltEquals);
  }
  return {};
}

// A typed character as a key: its byte in code page 437. A glyph of a control code (the
// note for 13) is a glyph character, never the key of that code; a character the code
// page lacks is a key that types nothing. No key for what is no character.
std::string characterKey(int c) {
  if (c > 0 && c < 127) return std::string(1, static_cast<char>(c));
  const std::optional<std::uint8_t> byte = codePageByte(c);
  if (!byte) return c >= 128 ? keys::characterWithoutGlyph() : std::string();
  if (*byte < 32 || *byte == 127) return keys::glyphCharacter(*byte);
  return std::string(1, static_cast<char>(*byte));
}

// The character that the UTF-8 sequence starting with `lead` makes, or -1 when it is
// no character: a byte that cannot start a sequence, a sequence broken off, a form
// that is too long, a surrogate or a value beyond Unicode.
int utf8Character(int lead, InputReader& reader, const KeyCodeTable& table) {
  const std::optional<Utf8Lead> start = utf8Lead(static_cast<unsigned>(lead));
  if (!start) return -1;
  char32_t value = start->value;
  for (int i = 0; i < start->following; ++i) {
    const Input next = reader.read(table.escapeDelayMs);
    if (next.kind != Input::Kind::kByte || !isUtf8Continuation(static_cast<unsigned>(next.value))) {
      if (!next.none()) reader.unread(next);  // read again as the key it is
      return -1;
    }
    value = withUtf8Continuation(value, static_cast<unsigned>(next.value));
  }
  if (!isUtf8Character(value, start->least)) return -1;
  return static_cast<int>(value);
}

}  // namespace

std::string decodeKey(const Input& first, InputReader& reader, const KeyCodeTable& table) {
  if (first.kind == Input::Kind::kKeyCode) return keyCodeText(first.value, table);
  if (first.kind == Input::Kind::kByte) {
    if (first.value < 0x80) return characterKey(first.value);
    return characterKey(utf8Character(first.value, reader, table));
  }
  if (first.kind != Input::Kind::kCharacter) return {};
  const int c = first.value;
  if (c == 127 || c == keys::kBackspace) return std::string(1, keys::kBackspace);
  // The rest of a sequence may come late over a slow connection: ncurses has waited the
  // escape delay for it already, and kept what came, so one look tells Alt with a key
  // (a byte follows) and a sequence it does not know from a lone Esc.
  if (c == keys::kEscape) return afterEscape(reader.read(0), reader, table);
  return characterKey(c);
}

}  // namespace vrxu
