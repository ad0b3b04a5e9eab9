#include "records/record_writer.h"

#include <array>
#include <cstdint>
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

// A text's bytes as a record line carries them, at `out`; returns where they end.
// Eight bytes at a time where none of them changes (no double quote, no byte 26, and
// for `upper` no a to z), which is nearly every text: most are written in upper case
// already. A byte equal to b is found as a zero byte of word ^ b (the top bit of each
// byte of (x - 1) & ~x, exact for the word as a whole); a to z as in hasLowerCase.
char* copyText(std::string_view text, char* out, bool upper) {
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  constexpr std::uint64_t kTop = kEach * 0x80;
  const auto hasByte = [](std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kEach * byte);
    return (x - kEach) & ~x & kTop;
  };
  const ByteMap& map = upper ? kUpper : kAsGiven;
  const char* in = text.data();
  const char* const end = in + text.size();
  for (; end - in >= 8; in += 8, out += 8) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    std::uint64_t changes = hasByte(word, '"') | hasByte(word, kEndOfData);
    if (upper) {
      const std::uint64_t low = word & ~kTop;
      changes |= (low + kEach * 0x1F) & ~(low + kEach * 0x05) & ~word & kTop;
    }
    if (changes == 0) {
      std::memcpy(out, in, 8);
    } else {
      for (int i = 0; i < 8; ++i) out[i] = map[static_cast<unsigned char>(in[i])];
    }
  }
  for (; in < end; ++in) *out++ = map[static_cast<unsigned char>(*in)];
  return out;
}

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

std::size_t RecordWriter::roomFor(std::initializer_list<Item> items) {
  std::size_t room = items.size() + 1;  // the commas between the items, CR and LF
  for (const Item& item : items) room += item.isNumber ? kMaxNumberText : item.text.size() + 2;
  return room;
}

std::size_t RecordWriter::buildRecord(char* const line, std::initializer_list<Item> items,
                                      TextCase textCase) {
  const bool upper = textCase == TextCase::kUpper;
  char* out = line;
  bool first = true;
  for (const Item& item : items) {
    if (!first) *out++ = ',';
    first = false;
    if (item.isNumber) {
      out += writeNumberText(item.number, out);
    } else {
      *out++ = '"';
      out = copyText(item.text, out, upper);
      *out++ = '"';
    }
  }
  *out++ = '\r';
  *out++ = '\n';
  return static_cast<std::size_t>(out - line);
}

void RecordWriter::writeRecord(std::initializer_list<Item> items, TextCase textCase) {
  // Room for the longest line these items can make, so that it is built in place.
  const std::size_t room = roomFor(items);
  if (buffered_ + room > room_) {
    flushBuffer();
    if (room > room_) {  // a line longer than the whole buffer
      buffer_.reset(new char[room]);
      room_ = room;
    }
  }
  buffered_ += buildRecord(buffer_.get() + buffered_, items, textCase);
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
