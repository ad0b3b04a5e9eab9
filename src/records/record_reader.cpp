#include "records/record_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/text.h"

namespace vrxu {

RecordReader::RecordReader(std::string_view bytes, std::string fileName)
    : data_(bytes.substr(0, std::min(bytes.find(kEndOfData), bytes.size()))),
      hasZeros_(data_.find('\0') != std::string_view::npos),
      name_(std::move(fileName)) {}

RecordReader RecordReader::at(std::size_t position) const {
  RecordReader copy = *this;
  copy.pos_ = position < data_.size() ? position : data_.size();
  copy.recordStarted_ = false;
  return copy;
}

void RecordReader::skipBlanks() {
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
}

// After a quoted text or a number ended by a blank: blanks, then one separator.
void RecordReader::afterField() {
  skipBlanks();
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
}

namespace {

// The bytes that end a run of ordinary bytes in an unquoted field.
constexpr std::array<bool, 256> endsRun(bool number) {
  std::array<bool, 256> table{};
  table[','] = table['\r'] = table['\n'] = table['\0'] = true;
  table[' '] = number;
  return table;
}
constexpr std::array<bool, 256> kEndsText = endsRun(false);
constexpr std::array<bool, 256> kEndsNumber = endsRun(true);

// Appends data[from, to) to `out` without its zero bytes.
void appendWithoutZeros(std::string& out, std::string_view data, std::size_t from, std::size_t to) {
  while (from < to) {
    const std::size_t end = std::min(data.find('\0', from), to);
    out.append(data, from, end - from);
    from = end + 1;
  }
}

}  // namespace

LineNumbers::LineNumbers(std::string_view bytes) : size_(bytes.size()) {
  starts_.push_back(0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') starts_.push_back(i + 1);
  }
}

int LineNumbers::of(std::size_t offset) const {
  return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                          starts_.begin());
}

std::size_t LineNumbers::endOf(int line) const {
  return static_cast<std::size_t>(line) < starts_.size() ? starts_[static_cast<std::size_t>(line)]
                                                         : size_;
}

int lineOf(std::string_view bytes, std::size_t offset) { return LineNumbers(bytes).of(offset); }

namespace {

// The line of the first byte from `start` on that is no blank or line end.
int lineFrom(std::string_view data, std::size_t start) {
  const std::size_t first = data.find_first_not_of(" \r\n", start);
  return lineOf(data, first == std::string_view::npos ? start : first);
}

}  // namespace

int RecordReader::recordLineNumber() const {
  return lineFrom(data_, recordStarted_ ? recordStart_ : pos_);
}

int RecordReader::nextFieldLine() const { return lineFrom(data_, pos_); }

void RecordReader::failPastEnd() const {
  throw FatalError(FailureKind::kRecord, messages::kInputPastEnd, name_).atLine(recordLineNumber());
}

std::string_view RecordReader::readField(bool number, bool& quoted) {
  skipBlanks();
  const std::size_t size = data_.size();
  if (pos_ >= size) failPastEnd();
  const char* const data = data_.data();
  quoted = !number && data[pos_] == '"';
  if (quoted) {
    const std::size_t start = ++pos_;
    const std::size_t close = std::min(data_.find('"', start), size);
    pos_ = close < size ? close + 1 : size;
    quotes_ += close < size ? 2 : 1;
    afterField();
    const std::string_view value = data_.substr(start, close - start);
    if (!hasZeros_ || value.find('\0') == std::string_view::npos) return value;
    field_.clear();
    appendWithoutZeros(field_, data_, start, close);
    return field_;
  }
  bool copied = false;  // whether the bytes are gathered in field_
  for (;;) {
    // Take the run of ordinary bytes at once, then look at the byte that ends it.
    const std::size_t start = pos_;
    std::size_t stop = start;
    const auto& special = number ? kEndsNumber : kEndsText;
    for (; stop < size && !special[static_cast<unsigned char>(data[stop])]; ++stop) {
      quotes_ += data[stop] == '"';
    }
    pos_ = stop;
    const char c = stop < size ? data[pos_++] : ',';
    if (c == ',' || c == '\r' || c == ' ') {  // the field ends here
      if (c == '\r' && pos_ < size && data[pos_] == '\n') ++pos_;
      if (c == ' ') afterField();
      if (!copied) return {data + start, stop - start};
      field_.append(data + start, stop - start);
      return field_;
    }
    if (!copied) field_.clear();
    copied = true;
    field_.append(data + start, stop - start);
    // A zero byte is dropped; a lone line feed neither ends the field nor stays in
    // it, nor does a CR right after it.
    if (c == '\n' && pos_ < size && data[pos_] == '\r') ++pos_;
  }
}

std::string RecordReader::readText() {
  std::string text;
  readText(text);
  return text;
}

std::string_view RecordReader::readTextView() {
  bool quoted = false;
  const std::string_view bytes = readField(false, quoted);
  if (quoted) return bytes;
  // An unquoted text: without leading tabs and blanks and trailing blanks, or, when
  // what is left starts with a double quote, the bytes between it and the next one.
  const std::size_t first = bytes.find_first_not_of("\t ");
  if (first == std::string_view::npos) return {};
  if (bytes[first] == '"') {
    const std::size_t close = bytes.find('"', first + 1);
    return bytes.substr(
        first + 1, close == std::string_view::npos ? std::string_view::npos : close - first - 1);
  }
  const std::size_t last = bytes.find_last_not_of(' ');
  return bytes.substr(first, last - first + 1);
}

float RecordReader::readNumber(std::string_view* fieldBytes) {
  bool quoted = false;
  const std::string_view bytes = readField(true, quoted);
  if (fieldBytes != nullptr) *fieldBytes = bytes;
  try {
    return parseNumberField(bytes);
  } catch (const FatalError& e) {
    throw e.inFile(name_).atLine(recordLineNumber());  // "Overflow" names where it came from
  }
}

}  // namespace vrxu
