// RecordFile: one data file read or written as record lines. A record line is its
// fields separated by commas and ended by CR LF; texts are written between double
// quotes. The reader takes fields one after another from the byte stream, whatever
// the lines look like. Writing never touches the old file until closeFile: the new
// contents go to a temporary file in the same folder, which is flushed to disk and
// renamed over the old one. The object owns the open file; destroying it while
// writing discards the temporary file and leaves the old one as it was. Only regular
// files are data files: a device, a FIFO or a folder is refused at open.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "records/file_system.h"

namespace vrxu {

class RecordFile {
 public:
  // A field to write: a text (the caller's bytes, not copied) or a number. Made
  // from either without a cast, so that a record is written as the list of its values.
  struct Item {
    Item(std::string_view value) : text(value) {}
    Item(const std::string& value) : text(value) {}
    Item(float value) : number(value), isNumber(true) {}
    std::string_view text;
    float number = 0;
    bool isNumber = false;
  };

  explicit RecordFile(FileSystem& fs);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing file for reading, at its first byte. The name is looked up as
  // findFileName says. Opening while a file is open is a programming error
  // (std::logic_error), as are the reads and writes below on a file not open for them.
  void openForReading(const std::string& name);
  // Starts a new version of the file; the old one stays until closeFile. The new
  // version keeps the old one's read, write and execute bits (set-id and sticky bits
  // are dropped); a new file gets 0666 less the umask.
  void openForWriting(const std::string& name);

  // How the texts of a record are written: as they are, or with a to z in upper case.
  enum class TextCase { kAsGiven, kUpper };

  // One record line. A double quote inside a text is written as an apostrophe and a
  // byte 26 as a blank, so that the line reads back with the same fields.
  void writeRecord(std::initializer_list<Item> items, TextCase textCase = TextCase::kAsGiven);

  // Reading: the record whose first field is the next one. Once its fields are read,
  // recordLine tells whether they are one line just as writeRecord writes them.
  void startRecord() {
    recordStart_ = pos_;
    inWrittenForm_ = true;
    lineEnds_ = 0;
  }
  // The bytes of the fields read since startRecord, when writeRecord, given the values
  // read and `textCase`, would write exactly these bytes; otherwise the empty view. So
  // they are quoted texts (with no a to z for kUpper) and whole numbers of up to seven
  // digits without a leading zero, each followed by a comma, the last by CR LF. Valid
  // until the file is closed.
  std::string_view recordLine(TextCase textCase) const;

  std::string readText();
  // The same, into `text`, reusing its storage; storage that must grow is made just
  // as large as the text (the table holds thousands of texts). Inline wherever it is
  // called, as every text of every record comes this way.
  [[gnu::always_inline]] void readText(std::string& text) {
    const std::string_view value = textValue();
    if (value.size() > text.capacity()) return replaceText(text, value);
    text.clear();
    text += value;
  }
  void skipText() { textValue(); }  // reads a text field and drops it
  float readNumber();               // a value beyond the single-precision range: "Overflow"
  // No byte left, or the next byte is 26 (Ctrl-Z).
  bool atEnd() const { return mode_ != Mode::kReading || pos_ >= data_.size(); }

  // Whole record lines written as they stand: lines that recordLine gave, unchanged.
  void writeLines(std::string_view lines);

  // Reading: forgets the file. Writing: flushes, syncs and renames the new version
  // into place. Does nothing when no file is open.
  void closeFile();

  const std::string& fileName() const { return name_; }
  FileSystem& fileSystem() const { return fs_; }

 private:
  enum class Mode { kClosed, kReading, kWriting };

  // The next field's bytes: a quoted text's value, or the collected bytes of an
  // unquoted text or a number. They lie in data_, or in field_ where bytes had to be
  // dropped; valid until the next read. `quoted` tells a quoted text.
  std::string_view readField(bool number, bool& quoted);
  // The value of the next text field, valid until the next read. The common case is
  // taken here, inline, as every field of every record comes this way: a quoted text,
  // with no zero byte to drop, that a comma or a line end follows (as in every line
  // this program writes). Anything else takes anyTextValue, by the reader's rules.
  std::string_view textValue() {
    const std::size_t size = data_.size();
    if (pos_ < size && data_[pos_] == '"' && !hasZeros_) {
      const char* const data = data_.data();
      const std::size_t start = pos_ + 1;
      const std::size_t close = findByte(data, start, size, '"');
      if (close < size) {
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
  static void replaceText(std::string& text, std::string_view value);  // in new storage

  // The place of the first byte `wanted` in data[from, size), or size if none is there.
  // Texts are short, so the search is inline, eight bytes at a time: XORed with
  // `wanted` in every byte, a word holds a zero byte where `wanted` was, and the
  // lowest bit of (x - 0x01..01) & ~x & 0x80..80 marks the first one (on little-endian
  // machines; others go a byte at a time).
  static std::size_t findByte(const char* data, std::size_t from, std::size_t size, char wanted) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kEachByte = 0x0101010101010101u;
      const std::uint64_t pattern = kEachByte * static_cast<unsigned char>(wanted);
      for (; from + 8 <= size; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + from, 8);
        const std::uint64_t x = word ^ pattern;
        const std::uint64_t zeros = (x - kEachByte) & ~x & (kEachByte << 7);
        if (zeros != 0) return from + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
      }
    }
    for (; from < size; ++from) {
      if (data[from] == wanted) return from;
    }
    return size;
  }
  // A read on a file not open for reading, or at the end of data.
  [[noreturn]] void failRead() const;
  void requireClosed(const std::string& name) const;
  void skipBlanks();
  void afterField();
  void requireWriting() const;
  void flushBuffer();
  void writeAll(const char* bytes, std::size_t size);
  void discardWrite() noexcept;
  [[noreturn]] void failWrite(int error, FileAction action);

  FileSystem& fs_;
  Mode mode_ = Mode::kClosed;
  std::string name_;  // the name as the program gave it, for messages

  // Reading: the whole data, up to the first byte 26.
  std::unique_ptr<char[]> bytes_;
  std::string_view data_;  // in bytes_
  bool hasZeros_ = false;  // whether any byte 0 is there to be dropped
  std::size_t pos_ = 0;
  std::string field_;
  // Since startRecord: where the record began, whether every field so far came just
  // as writeRecord writes it, and how many of them a CR LF followed.
  std::size_t recordStart_ = 0;
  bool inWrittenForm_ = false;
  int lineEnds_ = 0;

  // Writing.
  int fd_ = -1;
  std::string target_;              // the file that the new version replaces
  std::string temp_;                // the new version, until it is renamed
  std::unique_ptr<char[]> buffer_;  // lines not yet written, filled in place
  std::size_t bufferRoom_ = 0;
  std::size_t buffered_ = 0;
};

}  // namespace vrxu
