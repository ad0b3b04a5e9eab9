// Reads a random byte stream through a random sequence of readText, readNumber, atEnd,
// startRecord, recordLine and a jump to a copy, with the reader and, beside it, a plain
// reference reader kept here: the field rules taken byte by byte, as they are stated,
// with none of the reader's shortcuts. Every value, every failure and every position
// must agree. Whenever recordLine gives a line, the line written for the values read
// since startRecord must be exactly its bytes. The first bytes of the input choose the
// sequence; the rest are the data. Nothing touches the disk. Where the reader starts and
// wherever it jumps to, writtenRecordAt must find a line exactly where the reader reads
// one as written (up to its longest), with the same values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "puzzles/puzzle_file.h"
#include "records/record_reader.h"

namespace {

// The field rules, one byte at a time.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view bytes) : data_(bytes.substr(0, bytes.find('\x1a'))) {}

  bool atEnd() const { return pos_ >= data_.size(); }
  std::size_t position() const { return pos_; }
  void moveTo(std::size_t position) { pos_ = position < data_.size() ? position : data_.size(); }

  std::string readText() {
    bool quoted = false;
    const std::string bytes = readField(false, quoted);
    if (quoted) return bytes;
    std::size_t first = 0;
    while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t')) ++first;
    if (first == bytes.size()) return {};
    if (bytes[first] == '"') {
      const std::size_t close = bytes.find('"', first + 1);
      return bytes.substr(first + 1,
                          close == std::string::npos ? std::string::npos : close - first - 1);
    }
    std::size_t end = bytes.size();
    while (end > first && bytes[end - 1] == ' ') --end;
    return bytes.substr(first, end - first);
  }

  float readNumber() {
    bool quoted = false;
    return vrxu::parseNumberField(readField(true, quoted));
  }

 private:
  bool more() const { return pos_ < data_.size(); }
  char peek() const { return data_[pos_]; }

  void skipBlanks() {
    while (more() && peek() == ' ') ++pos_;
  }

  void afterField() {
    skipBlanks();
    if (!more()) return;
    if (peek() == ',') {
      ++pos_;
    } else if (peek() == '\r') {
      ++pos_;
      if (more() && peek() == '\n') ++pos_;
    }
  }

  std::string readField(bool number, bool& quoted) {
    skipBlanks();
    if (!more()) throw vrxu::FatalError("Input past end of file");
    std::string bytes;
    quoted = !number && peek() == '"';
    if (quoted) {
      ++pos_;
      while (more() && peek() != '"') {
        if (peek() != '\0') bytes += peek();
        ++pos_;
      }
      if (more()) ++pos_;  // the closing quote
      afterField();
      return bytes;
    }
    while (more()) {
      const char c = data_[pos_++];
      if (c == ',') return bytes;
      if (c == '\r') {
        if (more() && peek() == '\n') ++pos_;
        return bytes;
      }
      if (number && c == ' ') {
        afterField();
        return bytes;
      }
      if (c == '\0') continue;
      if (c == '\n') {
        if (more() && peek() == '\r') ++pos_;
        continue;
      }
      bytes += c;
    }
    return bytes;
  }

  std::string_view data_;
  std::size_t pos_ = 0;
};

struct Value {
  std::string text;
  float number = 0;
  bool isNumber = false;
};

// The line a writer writes for `values`: texts between quotes (a double quote as an
// apostrophe, a byte 26 as a blank, a to z in upper case if asked), numbers as their
// number text, commas between, CR LF at the end.
std::string writtenLine(const std::vector<Value>& values, vrxu::TextCase textCase) {
  std::string line;
  for (const Value& value : values) {
    if (!line.empty()) line += ',';
    if (value.isNumber) {
      line += vrxu::numberText(value.number);
      continue;
    }
    line += '"';
    for (char c : value.text) {
      if (c == '"') c = '\'';
      if (c == '\x1a') c = ' ';
      if (textCase == vrxu::TextCase::kUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      line += c;
    }
    line += '"';
  }
  return line + "\r\n";
}

bool sameNumber(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A read by both readers: the same value, or the same failure.
template <typename Read, typename ReadReference, typename Same>
std::optional<std::string> both(Read read, ReadReference readReference, Same same) {
  std::optional<std::string> failure;
  std::optional<std::string> referenceFailure;
  decltype(read()) value{};
  decltype(readReference()) expected{};
  try {
    value = read();
  } catch (const vrxu::FatalError& e) {
    failure = e.message();
  }
  try {
    expected = readReference();
  } catch (const vrxu::FatalError& e) {
    referenceFailure = e.message();
  }
  if (failure != referenceFailure) std::abort();
  if (!failure && !same(value, expected)) std::abort();
  return failure;
}

// writtenRecordAt from `from` on, beside the reader reading the record there.
void checkWrittenRecord(const std::string& bytes, std::size_t from) {
  const std::string_view data = std::string_view(bytes).substr(0, bytes.find('\x1a'));
  if (from > data.size() || data.find('\0') != std::string_view::npos) return;
  const std::optional<vrxu::WrittenRecord> written = vrxu::writtenRecordAt(data.substr(from));
  vrxu::RecordReader reader = vrxu::RecordReader(bytes, "FUZZ.DAT").at(from);
  vrxu::PuzzleRecord record;
  bool asWritten = false;
  try {
    vrxu::readRecord(reader, record);
    asWritten = reader.recordLine(vrxu::TextCase::kUpper).ends_with(",\"\"\r\n") &&
                reader.position() - from <= vrxu::kLongestWrittenRecord;
  } catch (const vrxu::FatalError&) {
  }
  if (written.has_value() != asWritten) std::abort();
  if (written && (written->texts != vrxu::viewsOf(record) || written->number != record.number ||
                  from + written->size != reader.position())) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t opsLength = std::min<std::size_t>(data[0] % 32 + 1, size - 1);
  const std::uint8_t* ops = data + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1 + opsLength),
                          size - 1 - opsLength);
  vrxu::RecordReader reader(bytes, "FUZZ.DAT");
  ReferenceReader reference(bytes);
  std::vector<Value> values;  // read since startRecord
  bool started = false;
  checkWrittenRecord(bytes, 0);
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint8_t op = ops[i % opsLength];
    std::optional<std::string> failure;
    switch (op % 6) {
      case 0: {
        std::string text;
        failure = both([&] { return reader.readText(); }, [&] { return reference.readText(); },
                       [&](const std::string& a, const std::string& b) {
                         text = a;
                         return a == b;
                       });
        if (!failure) values.push_back({text, 0, false});
        break;
      }
      case 1: {
        float number = 0;
        failure = both([&] { return reader.readNumber(); }, [&] { return reference.readNumber(); },
                       [&](float a, float b) {
                         number = a;
                         return sameNumber(a, b);
                       });
        if (!failure) values.push_back({"", number, true});
        break;
      }
      case 2:
        if (reader.atEnd() != reference.atEnd()) std::abort();
        break;
      case 3:
        reader.startRecord();
        started = true;
        values.clear();
        break;
      case 4: {
        if (!started) break;
        const auto textCase = op & 8 ? vrxu::TextCase::kUpper : vrxu::TextCase::kAsGiven;
        const std::string_view line = reader.recordLine(textCase);
        if (!line.empty() && line != writtenLine(values, textCase)) std::abort();
        break;
      }
      default: {
        // Go on from a copy, somewhere else: the copy reads as a reader started there.
        const std::size_t to = (op >> 3) % (bytes.size() + 2);
        reader = reader.at(to);
        reference.moveTo(to);
        checkWrittenRecord(bytes, to);
        started = false;
        values.clear();
      }
    }
    if (failure && *failure != "Input past end of file" && *failure != "Overflow") std::abort();
    if (reader.position() != reference.position()) std::abort();
    if (failure) break;
  }
  return 0;
}
