// The puzzle file read, its next version written, and that read again: for any bytes
// (the first one chooses the slot count and how far the run walked), a file the parser
// finds sound gives a next version that it reads back sound, one record a line, every
// record as written, and whose own next version is itself, byte for byte. The values
// read back are the values read first as the writer writes them: a number with seven
// significant digits, texts cut where the run carried them over, in upper case, a
// double quote as an apostrophe. And every record's texts are what reading its fields
// again gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "base/text.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "records/record_writer.h"

namespace {

vrxu::FileBytes bytesOf(std::string_view text) {
  vrxu::FileBytes bytes;
  bytes.storage.reset(new char[text.size() + 1]);
  std::memcpy(bytes.storage.get(), text.data(), text.size());
  bytes.size = text.size();
  return bytes;
}

std::string nextVersionOf(const vrxu::PuzzleFile& file, const vrxu::NextVersion& next) {
  vrxu::StringSink sink;
  vrxu::RecordWriter writer(sink);
  vrxu::writeNextVersion(file, next, writer);
  writer.flush();
  return sink.bytes;
}

// A text as the writer writes it in upper case.
std::string written(std::string_view text) {
  std::string out = vrxu::upperCase(std::string(text));
  for (char& c : out) {
    if (c == '"') c = '\'';
    if (c == 26) c = ' ';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int slots = data[0] % 16;
  const int walked = (data[0] >> 4) % 17;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const vrxu::PuzzleFile first(bytesOf(text), vrxu::SlotCount::of(static_cast<float>(slots)));
  // Each record's texts, however they are kept, are what reading its fields again gives.
  for (int slot = 1; slot <= first.records(); ++slot) {
    const vrxu::RecordTexts texts = first.texts(slot);
    for (std::size_t k = 0; k < vrxu::kRecordTexts; ++k) {
      if (first.field(slot, k) != texts[k]) std::abort();
    }
  }
  if (first.shift() != nullptr || first.failure()) return 0;
  vrxu::NextVersion next;
  next.walkPast(walked);
  const std::string rewritten = nextVersionOf(first, next);

  const vrxu::PuzzleFile again(bytesOf(rewritten), vrxu::SlotCount::of(static_cast<float>(slots)));
  if (!again.faults().empty() || again.failure() || again.records() != slots) std::abort();
  vrxu::NextVersion walkedPast;
  walkedPast.walkPast(slots);
  if (nextVersionOf(again, walkedPast) != rewritten) std::abort();
  for (int slot = 1; slot <= slots; ++slot) {
    if (!again.isAsWritten(slot)) std::abort();
    // (A number is written with seven significant digits: read back as written.)
    const float number = vrxu::parseNumberField(vrxu::numberText(first.number(slot)));
    if (again.number(slot) != number) std::abort();
    const vrxu::RecordTexts before = first.texts(slot);
    const vrxu::RecordTexts after = again.texts(slot);
    for (std::size_t k = 0; k < vrxu::kRecordTexts; ++k) {
      std::string expected = written(before[k]);
      if (slot > walked && expected.size() > vrxu::lengthLimitOf(k)) {
        expected.resize(vrxu::lengthLimitOf(k));
      }
      if (after[k] != expected) std::abort();
    }
  }
  return 0;
}
