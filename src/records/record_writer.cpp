#include "records/record_writer.h"

#include "base/number_text.h"
#include "base/text.h"

namespace vrxu {

namespace {

// Lines are gathered up to this size before they go to the sink.
constexpr std::size_t kBuffer = 64 * 1024;

// A text's bytes as a record line carries them. A double quote and a byte 26 cannot
// stand inside a text, so they become an apostrophe and a blank; in upper case, a to
// z become A to Z.
char writtenByte(char c, TextCase textCase) {
  if (c == '"') return '\'';
  if (c == kEndOfData) return ' ';
  return textCase == TextCase::kUpper ? upperCaseOf(c) : c;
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
    for (const char c : item.text) line += writtenByte(c, textCase);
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
