#include "puzzles/puzzle_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

// Returns whether the text was longer.
bool cut(std::string& text, std::size_t length) {
  if (text.size() <= length) return false;
  text.resize(length);
  return true;
}

}  // namespace

void resetTable(PuzzleTable& table, int fromSlot) {
  for (int k = std::max(fromSlot, 1); k <= table.slotCount(); ++k) {
    PuzzleSlot& slot = table.slot(k);
    // clear() keeps each text's storage for the next run
    slot.line1.clear();
    slot.line2.clear();
    slot.line3.clear();
    slot.clue.clear();
    slot.response.clear();
    slot.number = static_cast<float>(k);
    slot.lineAsRead = {};
  }
}

void readRecord(RecordFile& file, PuzzleSlot& slot) {
  file.startRecord();
  file.readText(slot.line1);
  file.readText(slot.line2);
  file.readText(slot.line3);
  file.readText(slot.clue);
  file.readText(slot.response);
  slot.number = file.readNumber();
  file.skipText();
  // The line can be written back as it stands when it is in the form finishRun writes:
  // texts in upper case and an empty trailing text.
  const std::string_view line = file.recordLine(RecordFile::TextCase::kUpper);
  slot.lineAsRead = line.ends_with(",\"\"\r\n") ? line : std::string_view();
}

PuzzleRecord recordOf(const PuzzleSlot& slot) {
  return {slot.line1, slot.line2, slot.line3, slot.clue, slot.response, slot.number, {}};
}

bool moreToRead(const RecordFile& file, const PuzzleTable& table) {
  return !file.atEnd() && table.currentSlot <= table.slotCount();
}

void finishRun(RecordFile& file, PuzzleTable& table) {
  while (moreToRead(file, table)) {
    // Straight into the slot, then cut.
    PuzzleSlot& slot = table.slot(table.currentSlot);
    readRecord(file, slot);
    bool changed = cut(slot.line1, kLineLength);
    changed |= cut(slot.line2, kLineLength);
    changed |= cut(slot.line3, kLineLength);
    changed |= cut(slot.clue, kTextLength);
    changed |= cut(slot.response, kTextLength);
    if (changed) slot.lineAsRead = {};
    ++table.currentSlot;
  }
  resetTable(table, table.currentSlot);

  // The file read stays open while the new version is written, as the lines of
  // unchanged slots are copied from it; those that lay one after another in it go out
  // as one span.
  RecordFile out(file.fileSystem());
  out.openForWriting(kPuzzleFile);
  std::string_view span;
  for (int k = 1; k <= table.slotCount(); ++k) {
    PuzzleSlot& slot = table.slot(k);
    const std::string_view line = std::exchange(slot.lineAsRead, {});
    if (!line.empty()) {
      if (span.data() + span.size() == line.data()) {
        span = std::string_view(span.data(), span.size() + line.size());
      } else {
        out.writeLines(span);
        span = line;
      }
      continue;
    }
    if (!span.empty()) out.writeLines(std::exchange(span, {}));
    // Only the written copies are in upper case; the table keeps its texts.
    out.writeRecord({slot.line1, slot.line2, slot.line3, slot.clue, slot.response, slot.number,
                     std::string_view()},
                    RecordFile::TextCase::kUpper);
  }
  out.writeLines(span);
  out.closeFile();
  file.closeFile();
}

}  // namespace vrxu
