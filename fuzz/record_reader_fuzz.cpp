// Reads a random byte stream through a random sequence of readText, readNumber, atEnd
// and a jump to a copy, with the reader and, beside it, a plain reference reader kept
// here: the field rules taken byte by byte, as they are stated. Every value, every
// failure and every position must agree. The first bytes of the input choose the
// sequence; the rest are the data. Nothing touches the disk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "base/number_text.h"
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
    if (!more()) throw vrxu::FatalError(vrxu::FailureKind::kRecord, "Input past end of file");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t opsLength = std::min<std::size_t>(data[0] % 32 + 1, size - 1);
  const std::uint8_t* ops = data + 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 1 + opsLength),
                          size - 1 - opsLength);
  vrxu::RecordReader reader(bytes, "FUZZ.DAT");
  ReferenceReader reference(bytes);
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint8_t op = ops[i % opsLength];
    std::optional<std::string> failure;
    switch (op % 5) {
      case 0:
        failure = both([&] { return reader.readText(); }, [&] { return reference.readText(); },
                       [](const std::string& a, const std::string& b) { return a == b; });
        break;
      case 1:
        failure = both([&] { return reader.readNumber(); }, [&] { return reference.readNumber(); },
                       [](float a, float b) { return sameNumber(a, b); });
        break;
      case 2:
        if (reader.atEnd() != reference.atEnd()) std::abort();
        break;
      case 3:
        reader.startRecord();
        break;
      default: {
        // Go on from a copy, somewhere else: the copy reads as a reader started there.
        const std::size_t to = (op >> 3) % (bytes.size() + 2);
        reader = reader.at(to);
        reference.moveTo(to);
      }
    }
    if (failure && *failure != "Input past end of file" && *failure != "Overflow") std::abort();
    if (reader.position() != reference.position()) std::abort();
    if (failure) break;
  }
  return 0;
}
