#include "records/record_writer.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "base/byte_blocks.h"
#include "base/number_text.h"
#include "base/text.h"

namespace vrxu {

namespace {

constexpr std::size_t kBuffer = 64 * 1024;

// A text's bytes as a record line carries them, at `out`; returns where they end. A
// double quote and a byte 26 cannot stand inside a text, so they become an apostrophe
// and a blank; in upper case, a to z become A to Z. Sixteen bytes at a time, as every
// text of every record written passes here; a text already as upper case writes it
// (kUpperAlready) is copied as it stands.
char* copyText(std::string_view text, char* out, TextCase textCase) {
  if (textCase == TextCase::kUpperAlready) {  // nothing in it changes
    assert(!hasLowerCase(text) && text.find('"') == std::string_view::npos &&
           text.find(kEndOfData) == std::string_view::npos);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  const bool upper = textCase == TextCase::kUpper;
  using blocks::Block;
  using blocks::maskOf;
  for (std::size_t at = 0; at < text.size(); at += blocks::kSize) {
    Block block = blocks::bytesOf(text, at);
    const Block quotes = std::bit_cast<Block>(maskOf(block == '"'));
    const Block ends =
        std::bit_cast<Block>(maskOf(block == static_cast<unsigned char>(kEndOfData)));
    block = (block & ~quotes) | (quotes & '\'');
    block = (block & ~ends) | (ends & ' ');
    blocks::storeBytes(out + at, text.size() - at, upper ? blocks::upperCase(block) : block);
  }
  return out + text.size();
}

// The same between its double quotes.
char* quotedText(std::string_view text, char* out, TextCase textCase) {
  *out++ = '"';
  out = copyText(text, out, textCase);
  *out++ = '"';
  return out;
}

}  // namespace

RecordWriter::RecordWriter(FileSystem& fs, const std::string& name)
    : file_(std::in_place, fs, name), buffer_(new char[kBuffer]), room_(kBuffer) {}

RecordWriter::RecordWriter(std::string& bytes)
    : memory_(&bytes), buffer_(new char[kBuffer]), room_(kBuffer) {}

RecordWriter::RecordWriter(Pieces& pieces)
    : pieces_(&pieces), buffer_(new char[kBuffer]), room_(kBuffer) {}

void RecordWriter::put(const char* bytes, std::size_t size) {
  if (file_) {
    file_->write(bytes, size);
  } else if (memory_ != nullptr) {
    memory_->append(bytes, size);
  } else if (size > 0) {
    pieces_->views.push_back(pieces_->built.emplace_back(bytes, size));
  }
}

std::size_t RecordWriter::roomFor(std::initializer_list<Item> items) {
  std::size_t room = items.size() + 1;  // the commas between the items, CR and LF
  for (const Item& item : items) room += item.isNumber ? kMaxNumberText : item.text.size() + 2;
  return room;
}

std::size_t RecordWriter::buildRecord(char* const line, std::initializer_list<Item> items,
                                      TextCase textCase) {
  char* out = line;
  bool first = true;
  for (const Item& item : items) {
    if (!first) *out++ = ',';
    first = false;
    if (item.isNumber) {
      out += writeNumberText(item.number, out);
    } else {
      out = quotedText(item.text, out, textCase);
    }
  }
  *out++ = '\r';
  *out++ = '\n';
  return static_cast<std::size_t>(out - line);
}

std::size_t RecordWriter::roomForTexts(std::span<const std::string_view> texts) {
  // Each text with its quotes and comma; the number, its comma, the empty text, CR LF.
  std::size_t room = 3 * texts.size() + kMaxNumberText + 5;
  for (const std::string_view text : texts) room += text.size();
  return room;
}

std::size_t RecordWriter::buildTextsRecord(char* const line,
                                           std::span<const std::string_view> texts, float number,
                                           TextCase textCase) {
  char* out = line;
  for (const std::string_view text : texts) {
    out = quotedText(text, out, textCase);
    *out++ = ',';
  }
  out += writeNumberText(number, out);
  constexpr std::string_view kEnd = ",\"\"\r\n";
  std::memcpy(out, kEnd.data(), kEnd.size());
  return static_cast<std::size_t>(out + kEnd.size() - line);
}

void RecordWriter::writeTextsRecord(std::span<const std::string_view> texts, float number,
                                    TextCase textCase) {
  buffered_ += buildTextsRecord(roomAtEnd(roomForTexts(texts)), texts, number, textCase);
}

void RecordWriter::writeRecord(std::initializer_list<Item> items, TextCase textCase) {
  buffered_ += buildRecord(roomAtEnd(roomFor(items)), items, textCase);
}

char* RecordWriter::roomAtEnd(std::size_t room) {
  if (buffered_ + room > room_) {
    flushBuffer();
    if (room > room_) {  // a line longer than the whole buffer
      buffer_.reset(new char[room]);
      room_ = room;
    }
  }
  return buffer_.get() + buffered_;
}

void RecordWriter::writeLines(std::string_view lines) {
  if (pieces_ != nullptr) {  // kept as the view it is, after what is buffered
    flushBuffer();
    if (!lines.empty()) pieces_->views.push_back(lines);
    return;
  }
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
