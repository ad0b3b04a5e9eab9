#include "puzzles/puzzle_file.h"

#include <algorithm>

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

void cut(std::string& text, std::size_t length) {
  if (text.size() > length) text.resize(length);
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
  }
}

void readRecord(RecordFile& file, PuzzleSlot& slot) {
  file.readText(slot.line1);
  file.readText(slot.line2);
  file.readText(slot.line3);
  file.readText(slot.clue);
  file.readText(slot.response);
  slot.number = file.readNumber();
  file.skipText();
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
    cut(slot.line1, kLineLength);
    cut(slot.line2, kLineLength);
    cut(slot.line3, kLineLength);
    cut(slot.clue, kTextLength);
    cut(slot.response, kTextLength);
    ++table.currentSlot;
  }
  resetTable(table, table.currentSlot);
  file.closeFile();

  file.openForWriting(kPuzzleFile);
  for (int k = 1; k <= table.slotCount(); ++k) {
    const PuzzleSlot& slot = table.slot(k);
    // Only the written copies are in upper case; the table keeps its texts.
    file.writeRecord({slot.line1, slot.line2, slot.line3, slot.clue, slot.response, slot.number,
                      std::string_view()},
                     RecordFile::TextCase::kUpper);
  }
  file.closeFile();
}

}  // namespace vrxu
