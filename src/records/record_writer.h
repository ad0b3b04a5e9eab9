// RecordWriter: record lines into a ByteSink. A record line is its fields separated by
// commas and ended by CR LF; texts are written between double quotes, numbers as their
// number text. This is the one place where the form is written: lines built for later
// (appendRecord) are built here too. Lines are gathered in a buffer of the writer's own
// and go to the sink when it is full, and at flush().
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "records/byte_sink.h"
#include "records/record_line.h"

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

  // The sink must outlive the writer. What is still buffered when the writer ends
  // without flush() is dropped.
  explicit RecordWriter(ByteSink& sink) : sink_(sink) {}

  // One record line. A double quote inside a text is written as an apostrophe and a
  // byte 26 as a blank, so that the line reads back with the same fields.
  void writeRecord(std::initializer_list<Item> items, TextCase textCase = TextCase::kAsGiven) {
    writeRecord(std::span<const Item>(items.begin(), items.size()), textCase);
  }
  void writeRecord(std::span<const Item> items, TextCase textCase);
  // Whole record lines written as they stand (lines of a file read, unchanged).
  void writeLines(std::string_view lines);
  // What is buffered, to the sink.
  void flush();

  // The same record line, appended to `line`.
  static void appendRecord(std::string& line, std::span<const Item> items, TextCase textCase);
  // Whether `line` is exactly that record line, found without building it.
  static bool writes(std::string_view line, std::span<const Item> items, TextCase textCase);

 private:
  ByteSink& sink_;
  std::string buffer_;
};

}  // namespace vrxu
