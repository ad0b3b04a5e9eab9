#include "puzzles/puzzle_file.h"

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

void assignCut(std::string& slot, const std::string& text, std::size_t length) {
  slot.assign(text, 0, length);
}

}  // namespace

void resetTable(PuzzleTable& table) {
  float number = 0;
  for (PuzzleSlot& slot : table.slots) {
    // clear() keeps each text's storage for the next run
    slot.line1.clear();
    slot.line2.clear();
    slot.line3.clear();
    slot.clue.clear();
    slot.response.clear();
    slot.number = ++number;
  }
}

void readRecord(RecordFile& file, PuzzleRecord& record) {
  file.readText(record.line1);
  file.readText(record.line2);
  file.readText(record.line3);
  file.readText(record.clue);
  file.readText(record.response);
  record.number = file.readNumber();
  file.readText(record.trailing);
}

PuzzleRecord readRecord(RecordFile& file) {
  PuzzleRecord record;
  readRecord(file, record);
  return record;
}

bool moreToRead(const RecordFile& file, const PuzzleTable& table) {
  return !file.atEnd() && table.currentSlot <= table.slotCount();
}

void finishRun(RecordFile& file, PuzzleTable& table) {
  PuzzleRecord record;
  while (moreToRead(file, table)) {
    readRecord(file, record);
    PuzzleSlot& slot = table.slot(table.currentSlot);
    assignCut(slot.line1, record.line1, kLineLength);
    assignCut(slot.line2, record.line2, kLineLength);
    assignCut(slot.line3, record.line3, kLineLength);
    assignCut(slot.clue, record.clue, kTextLength);
    assignCut(slot.response, record.response, kTextLength);
    slot.number = record.number;
    ++table.currentSlot;
  }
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
