#include "records/record_writer.h"

#include <array>
#include <cstring>

#include "base/number_text.h"

namespace vrxu {

namespace {

constexpr std::size_t kBuffer = 64 * 1024;

// What each byte of a text becomes in a record line: a double quote and a byte 26
// cannot stand inside a text, so they become an apostrophe and a blank.
using ByteMap = std::array<char, 256>;

constexpr ByteMap textBytes(bool upper) {
  ByteMap map{};
  for (int b = 0; b < 256; ++b) map[static_cast<std::size_t>(b)] = static_cast<char>(b);
  map['"'] = '\'';
  map[static_cast<unsigned char>(kEndOfData)] = ' ';
  if (upper) {
    for (int b = 'a'; b <= 'z'; ++b)
      map[static_cast<std::size_t>(b)] = static_cast<char>(b - 'a' + 'A');
  }
  return map;
}
constexpr ByteMap kAsGiven = textBytes(false);
constexpr ByteMap kUpper = textBytes(true);

}  // namespace

RecordWriter::RecordWriter(FileSystem& fs, const std::string& name)
    : file_(std::in_place, fs, name), buffer_(new char[kBuffer]), room_(kBuffer) {}

RecordWriter::RecordWriter(std::string& bytes)
    : memory_(&bytes), buffer_(new char[kBuffer]), room_(kBuffer) {}

void RecordWriter::put(const char* bytes, std::size_t size) {
  if (file_) {
    file_->write(bytes, size);
  } else {
    memory_->append(bytes, size);
  }
}

void RecordWriter::writeRecord(std::initializer_list<Item> items, TextCase textCase) {
  const ByteMap& map = textCase == TextCase::kUpper ? kUpper : kAsGiven;
  // Room for the longest line these items can make, so that it is built in place.
  std::size_t room = items.size() + 1;  // the commas between the items, CR and LF
  for (const Item& item : items) room += item.isNumber ? kMaxNumberText : item.text.size() + 2;
  if (buffered_ + room > room_) {
    flushBuffer();
    if (room > room_) {  // a line longer than the whole buffer
      buffer_.reset(new char[room]);
      room_ = room;
    }
  }
  char* out = buffer_.get() + buffered_;
  bool first = true;
  for (const Item& item : items) {
    if (!first) *out++ = ',';
    first = false;
    if (item.isNumber) {
      out += writeNumberText(item.number, out);
    } else {
      *out++ = '"';
      for (const char c : item.text) *out++ = map[static_cast<unsigned char>(c)];
      *out++ = '"';
    }
  }
  *out++ = '\r';
  *out++ = '\n';
  buffered_ = static_cast<std::size_t>(out - buffer_.get());
}

void RecordWriter::writeLines(std::string_view lines) {
  if (buffered_ + lines.size() <= room_) {
    if (!lines.empty()) std::memcpy(buffer_.get() + buffered_, lines.data(), lines.size());
    buffered_ += lines.size();
    return;
  }
  // Too long for the buffer: what is buffered goes first, then the lines, from where
  // they are.
  flushBuffer();
  put(lines.data(), lines.size());
}

void RecordWriter::flushBuffer() {
  put(buffer_.get(), buffered_);
  buffered_ = 0;
}

bool RecordWriter::close() {
  flushBuffer();
  return file_ ? file_->commit() : true;
}

}  // namespace vrxu
