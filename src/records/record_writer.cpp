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

// The text appended to `line` as the line carries it: at once where writing changes
// none of its bytes, as in almost every text.
void appendText(std::string& line, std::string_view text, TextCase textCase) {
  const std::array<bool, 256>& changed = kChanged[textCase == TextCase::kUpper];
  const bool asItStands = std::none_of(text.begin(), text.end(), [&changed](char c) {
    return changed[static_cast<unsigned char>(c)];
  });
  if (asItStands) {
    line += text;
    return;
  }
  for (const char c : text) line += writtenByte(c, textCase);
}

}  // namespace

void RecordWriter::appendRecord(std::string& line, std::span<const Item> items, TextCase textCase) {
  bool first = true;
  for (const Item& item : items) {
    if (!first) line += ',';
    first = false;
    if (item.isNumber) {
      char number[kMaxNumberText];
      line.append(number, writeNumberText(item.number, number));
      continue;
    }
    line += '"';
    appendText(line, item.text, textCase);
    line += '"';
  }
  line += "\r\n";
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
