// RecordWriter: a data file written anew as record lines, through a SafeWriter: the
// old file stays as it was until close() puts the whole new one in place; or the same
// bytes into memory, for a forecast of what writing a file would give. A record line
// is its fields separated by commas and ended by CR LF; texts are written between
// double quotes, numbers as their number text. Lines are built in a buffer of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/file_system.h"
#include "records/record_line.h"
#include "records/safe_writer.h"

namespace vrxu {

class RecordWriter {
 public:
  // A field to write: a text (the caller's bytes, not copied) or a number. Made from
  // either without a cast, so that a record is written as the list of its values.
  struct Item {
    Item(std::string_view value) : text(value) {}
    Item(const std::string& value) : text(value) {}
    Item(const char* value) : text(value) {}
    Item(float value) : number(value), isNumber(true) {}
    std::string_view text;
    float number = 0;
    bool isNumber = false;
  };

  // Starts the new version of `name`, as SafeWriter does.
  RecordWriter(FileSystem& fs, const std::string& name);
  // Writes into `bytes` (appended; it must outlive the writer), never into a file.
  explicit RecordWriter(std::string& bytes);
  // Writes into `pieces`, never into a file: the bytes written, in order, as views. The
  // lines given to writeLines are kept as the views they are (so they must outlive the
  // pieces), and only the lines built from values are copied, into `built`. A forecast
  // of a file most of whose lines are copied as they stand costs little memory so.
  struct Pieces {
    std::vector<std::string_view> views;
    std::deque<std::string> built;
  };
  explicit RecordWriter(Pieces& pieces);

  // One record line. A double quote inside a text is written as an apostrophe and a
  // byte 26 as a blank, so that the line reads back with the same fields.
  void writeRecord(std::initializer_list<Item> items, TextCase textCase = TextCase::kAsGiven);

  // The same for the commonest record: `texts`, then `number`, then an empty text (the
  // line writeRecord writes for those items), without making a list of items. Or that
  // line built at `out`, which has room for roomForTexts(texts) bytes, for those who
  // keep record lines to write them later; it returns how many bytes it took.
  void writeTextsRecord(std::span<const std::string_view> texts, float number, TextCase textCase);
  static std::size_t roomForTexts(std::span<const std::string_view> texts);
  static std::size_t buildTextsRecord(char* out, std::span<const std::string_view> texts,
                                      float number, TextCase textCase);
  // The old file kept as `backupName` when the new one takes its place, and the file
  // left as it stands when the new version is the same as the one read (SafeWriter).
  void keepOldAs(std::string backupName) {
    if (file_) file_->keepOldAs(std::move(backupName));
  }
  void unlessSameAs(const FileBytes& asRead) {
    if (file_) file_->unlessSameAs(asRead);
  }
  // Whole record lines written as they stand (lines a RecordReader gave, unchanged).
  void writeLines(std::string_view lines);
  // Writes out what is buffered and puts the new file in place; returns whether the
  // file was replaced (SafeWriter::commit; in memory: true). Destroying the writer
  // without it leaves the old file as it was.
  bool close();

 private:
  // writeRecord's line built at `out`, which has room for roomFor(items) bytes;
  // returns how many it took.
  static std::size_t roomFor(std::initializer_list<Item> items);
  static std::size_t buildRecord(char* out, std::initializer_list<Item> items, TextCase textCase);
  void flushBuffer();
  // Where a line of at most `room` bytes is built in the buffer: what is buffered goes
  // out first where the line would not fit.
  char* roomAtEnd(std::size_t room);
  void put(const char* bytes, std::size_t size);

  std::optional<SafeWriter> file_;  // none: into memory_ or pieces_
  std::string* memory_ = nullptr;
  Pieces* pieces_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // lines not yet written, filled in place
  std::size_t room_ = 0;
  std::size_t buffered_ = 0;
};

}  // namespace vrxu
