// RecordReader: the fields of record lines, taken one after another from bytes that
// are already in memory, whatever the lines look like. A pure value: it reads nothing
// but the bytes it is given, which must outlive it, and a copy remembers where it
// stands (reading on from the copy leaves the original where it was). The data ends
// at the first byte 26 (Ctrl-Z). A field read at the end of data throws
// FatalError("Input past end of file"), naming the file and the line where the record
// begins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/record_line.h"

namespace vrxu {

class RecordReader {
 public:
  // `fileName` names the file in the messages of the failures.
  RecordReader(std::string_view bytes, std::string fileName);

  // No byte left, or the next byte is 26.
  bool atEnd() const { return pos_ >= data_.size(); }
  // The offset of the next byte in the bytes given.
  std::size_t position() const { return pos_; }
  // The bytes up to the end of data (the first byte 26).
  std::string_view data() const { return data_; }
  // A copy that reads from `position`, an offset that position() gave.
  RecordReader at(std::size_t position) const;

  std::string readText();
  // The same, into `text`, reusing its storage.
  void readText(std::string& text) { text.assign(readTextView()); }
  // The same, as a view that lasts until the next read: of the bytes given, or of the
  // reader's own storage where bytes had to be dropped.
  std::string_view readTextView();
  void skipText() { readTextView(); }  // reads a text field and drops it
  // A value beyond the single-precision range: "Overflow". `fieldBytes`, when given,
  // gets the field's bytes as a number field collects them, a view that lasts until
  // the next read.
  float readNumber(std::string_view* fieldBytes = nullptr);

  // The record whose first field is the next one: a failure names its line.
  void startRecord() {
    recordStart_ = pos_;
    recordStarted_ = true;
    quotes_ = 0;
  }
  // How many double quotes the fields read since startRecord held or were quoted with:
  // every double quote among the bytes the reader has passed since.
  int quotesSinceStart() const { return quotes_; }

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
  [[noreturn]] void failPastEnd() const;
  void skipBlanks();
  void afterField();

  std::string_view data_;  // up to the first byte 26
  bool hasZeros_ = false;  // whether any byte 0 is there to be dropped
  std::string name_;
  std::size_t pos_ = 0;
  std::string field_;
  std::size_t recordStart_ = 0;  // since startRecord: where the record began
  bool recordStarted_ = false;
  int quotes_ = 0;
};

}  // namespace vrxu
