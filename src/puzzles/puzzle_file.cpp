#include "puzzles/puzzle_file.h"

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

void cut(std::string& text, std::size_t length) {
  if (text.size() > length) text.resize(length);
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

// The seven fields of a record line, into anything with the five texts and the number.
template <typename Into>
void readFields(RecordFile& file, Into& into, std::string& trailing) {
  file.readText(into.line1);
  file.readText(into.line2);
  file.readText(into.line3);
  file.readText(into.clue);
  file.readText(into.response);
  into.number = file.readNumber();
  file.readText(trailing);
}

void readRecord(RecordFile& file, PuzzleRecord& record) {
  readFields(file, record, record.trailing);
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
  std::string trailing;  // read and dropped
  while (moreToRead(file, table)) {
    // Straight into the slot, then cut.
    PuzzleSlot& slot = table.slot(table.currentSlot);
    readFields(file, slot, trailing);
    cut(slot.line1, kLineLength);
    cut(slot.line2, kLineLength);
    cut(slot.line3, kLineLength);
    cut(slot.clue, kTextLength);
    cut(slot.response, kTextLength);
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
