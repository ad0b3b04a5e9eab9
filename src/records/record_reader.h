// RecordReader: the fields of record lines, taken one after another from bytes that
// are already in memory, whatever the lines look like. A pure value: it reads nothing
// but the bytes it is given, which must outlive it, and a copy remembers where it
// stands (reading on from the copy leaves the original where it was). The data ends
// at the first byte 26 (Ctrl-Z). A field read at the end of data throws
// FatalError("Input past end of file"), naming the file and the line where the record
// begins.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "records/record_line.h"

namespace vrxu {

class RecordReader {
 public:
  // What the reader finds out of its bytes before it reads: where the data ends (the
  // first Ctrl-Z), and whether zero bytes are there to be dropped.
  struct Facts {
    std::size_t end = 0;
    bool hasZeros = false;
  };
  static Facts factsOf(std::string_view bytes);

  // `fileName` names the file in the messages of the failures.
  RecordReader(std::string_view bytes, std::string fileName);
  // The same with the facts already found for these bytes, at once.
  RecordReader(std::string_view bytes, std::string fileName, Facts facts);

  // No byte left, or the next byte is 26.
  bool atEnd() const { return pos_ >= data_.size(); }
  // The offset of the next byte in the bytes given.
  std::size_t position() const { return pos_; }
  // A copy that reads from `position`, an offset that position() gave.
  RecordReader at(std::size_t position) const;

  std::string readText();
  // The same, into `text`, reusing its storage.
  void readText(std::string& text) { text.assign(textValue()); }
  // The same, as a view that lasts until the next read, for a caller that only looks.
  std::string_view readTextView() { return textValue(); }
  void skipText() { textValue(); }  // reads a text field and drops it
  // A value beyond the single-precision range: "Overflow". `fieldBytes`, when given,
  // gets the field's bytes as a number field collects them.
  float readNumber(std::string* fieldBytes = nullptr);

  // The record whose first field is the next one: a failure names its line, and once
  // its fields are read, recordLine tells whether they are one line just as a
  // RecordWriter writes them.
  void startRecord() {
    recordStart_ = pos_;
    inWrittenForm_ = true;
    lineEnds_ = 0;
    recordStarted_ = true;
  }
  // The bytes of the fields read since startRecord, when writing the values read with
  // `textCase` gives exactly these bytes; otherwise the empty view. So they are quoted
  // texts (with no a to z for kUpper) and whole numbers of up to seven digits without
  // a leading zero, each followed by a comma, the last by CR LF. Calling it without
  // startRecord is a programming error (std::logic_error).
  std::string_view recordLine(TextCase textCase) const;

  const std::string& fileName() const { return name_; }
  // The line where the record begins: that of its first field (blanks and line ends
  // before it left out), or of the end of data where it has none.
  int recordLineNumber() const;
  // The same for the next field.
  int nextFieldLine() const;

 private:
  // The next field's bytes: a quoted text's value, or the collected bytes of an
  // unquoted text or a number. They lie in the data, or in field_ where bytes had to be
  // dropped; valid until the next read. `quoted` tells a quoted text.
  std::string_view readField(bool number, bool& quoted);
  // The value of the next text field, valid until the next read. The common case is
  // taken here, inline, as every field of every record comes this way: a quoted text,
  // with no zero byte to drop, that a comma or a line end follows (as in every line a
  // RecordWriter writes). Anything else takes anyTextValue, by the reader's rules.
  std::string_view textValue() {
    const std::size_t size = data_.size();
    if (pos_ < size && data_[pos_] == '"' && !hasZeros_) {
      const char* const data = data_.data();
      const std::size_t start = pos_ + 1;
      const void* quote = std::memchr(data + start, '"', size - start);
      if (quote != nullptr) {
        const std::size_t close = static_cast<std::size_t>(static_cast<const char*>(quote) - data);
        if (close + 1 < size && data[close + 1] == ',') {
          pos_ = close + 2;
          return {data + start, close - start};
        }
        if (close + 2 < size && data[close + 1] == '\r' && data[close + 2] == '\n') {
          pos_ = close + 3;
          ++lineEnds_;
          return {data + start, close - start};
        }
      }
    }
    inWrittenForm_ = false;
    return anyTextValue();
  }
  std::string_view anyTextValue();
  [[noreturn]] void failPastEnd() const;
  void skipBlanks();
  void afterField();

  std::string_view data_;  // up to the first byte 26
  std::string name_;
  bool hasZeros_ = false;  // whether any byte 0 is there to be dropped
  std::size_t pos_ = 0;
  std::string field_;
  // Since startRecord: where the record began, whether every field so far came just as
  // a RecordWriter writes it, and how many of them a CR LF followed.
  std::size_t recordStart_ = 0;
  bool inWrittenForm_ = false;
  bool recordStarted_ = false;
  int lineEnds_ = 0;
};

}  // namespace vrxu
