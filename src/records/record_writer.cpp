#include "records/record_writer.h"

#include <algorithm>
#include <array>

#include "base/number_text.h"
#include "base/text.h"

namespace vrxu {

namespace {

// Lines are gathered up to this size before they go to the sink.
constexpr std::size_t kBuffer = 64 * 1024;

// A text's bytes as a record line carries them. A double quote and a byte 26 cannot
// stand inside a text, so they become an apostrophe and a blank; in upper case, a to
// z become A to Z.
constexpr char writtenByte(char c, TextCase textCase) {
  if (c == '"') return '\'';
  if (c == kEndOfData) return ' ';
  return textCase == TextCase::kUpper ? upperCaseOf(c) : c;
}

// The bytes that writing changes, by byte and case.
constexpr std::array<std::array<bool, 256>, 2> kChanged = [] {
  std::array<std::array<bool, 256>, 2> changed{};
  for (int c = 0; c < 256; ++c) {
    for (const TextCase textCase : {TextCase::kAsGiven, TextCase::kUpper}) {
      changed[textCase == TextCase::kUpper][static_cast<std::size_t>(c)] =
          writtenByte(static_cast<char>(c), textCase) != static_cast<char>(c);
    }
  }
  return changed;
}();

// Whether writing leaves every byte of the text as it is, as in almost every text.
bool unchanged(std::string_view text, TextCase textCase) {
  const std::array<bool, 256>& changed = kChanged[textCase == TextCase::kUpper];
  return std::none_of(text.begin(), text.end(),
                      [&changed](char c) { return changed[static_cast<unsigned char>(c)]; });
}

// A text's bytes as the line carries them, at `out`; returns where they end.
char* copyText(std::string_view text, char* out, TextCase textCase) {
  if (unchanged(text, textCase)) return std::copy(text.begin(), text.end(), out);
  return std::transform(text.begin(), text.end(), out,
                        [textCase](char c) { return writtenByte(c, textCase); });
}

}  // namespace

void RecordWriter::appendRecord(std::string& line, std::span<const Item> items, TextCase textCase) {
  // The line's length first, so that it is built in place at once: each text with its
  // two quotes, each number as at most its longest number text, the commas, CR LF.
  std::size_t room = items.size() + 1;
  for (const Item& item : items) room += item.isNumber ? kMaxNumberText : item.text.size() + 2;
  const std::size_t start = line.size();
  line.resize(start + room);
  char* out = line.data() + start;
  bool first = true;
  for (const Item& item : items) {
    if (!first) *out++ = ',';
    first = false;
    if (item.isNumber) {
      out += writeNumberText(item.number, out);
      continue;
    }
    *out++ = '"';
    out = copyText(item.text, out, textCase);
    *out++ = '"';
  }
  *out++ = '\r';
  *out++ = '\n';
  line.resize(static_cast<std::size_t>(out - line.data()));
}

bool RecordWriter::writes(std::string_view line, std::span<const Item> items, TextCase textCase) {
  const char* at = line.data();
  const char* const end = at + line.size();
  const auto left = [&] { return static_cast<std::size_t>(end - at); };
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Item& item = items[k];
    if (k > 0 && (at == end || *at++ != ',')) return false;
    if (item.isNumber) {
      char number[kMaxNumberText];
      const std::size_t size = writeNumberText(item.number, number);
      if (left() < size || !std::equal(number, number + size, at)) return false;
      at += size;
      continue;
    }
    const std::string_view text = item.text;
    if (left() < text.size() + 2 || *at++ != '"') return false;
    // The text as it stands where writing changes none of its bytes (at once where it
    // lies where the line holds it); else as written.
    if (unchanged(text, textCase)) {
      if (at != text.data() && !std::equal(text.begin(), text.end(), at)) return false;
    } else if (!std::equal(text.begin(), text.end(), at,
                           [textCase](char c, char w) { return writtenByte(c, textCase) == w; })) {
      return false;
    }
    at += text.size();
    if (*at++ != '"') return false;
  }
  return left() == 2 && at[0] == '\r' && at[1] == '\n';
}

void RecordWriter::writeRecord(std::span<const Item> items, TextCase textCase) {
  appendRecord(buffer_, items, textCase);
  if (buffer_.size() >= kBuffer) flush();
}

void RecordWriter::writeLines(std::string_view lines) {
  if (buffer_.size() + lines.size() <= kBuffer) {
    buffer_ += lines;
    return;
  }
  // Too long for the buffer: what is buffered goes first, then the lines, from where
  // they are.
  flush();
  if (!lines.empty()) sink_.write(lines);
}

void RecordWriter::flush() {
  if (buffer_.empty()) return;
  sink_.write(buffer_);
  buffer_.clear();
}

}  // namespace vrxu
