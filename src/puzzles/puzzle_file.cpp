#include "puzzles/puzzle_file.h"

#include "base/text.h"

namespace vrxu {

namespace {

constexpr std::size_t kLineLength = 9;
constexpr std::size_t kTextLength = 40;

std::string cut(const std::string& text, std::size_t length) { return text.substr(0, length); }

}  // namespace

void resetTable(PuzzleTable& table) {
  for (int k = 1; k <= table.slotCount(); ++k) {
    table.slot(k) = PuzzleSlot{{}, {}, {}, {}, {}, static_cast<float>(k)};
  }
}

PuzzleRecord readRecord(RecordFile& file) {
  PuzzleRecord record;
  record.line1 = file.readText();
  record.line2 = file.readText();
  record.line3 = file.readText();
  record.clue = file.readText();
  record.response = file.readText();
  record.number = file.readNumber();
  record.trailing = file.readText();
  return record;
}

bool moreToRead(const RecordFile& file, const PuzzleTable& table) {
  return !file.atEnd() && table.currentSlot <= table.slotCount();
}

void finishRun(RecordFile& file, PuzzleTable& table) {
  while (moreToRead(file, table)) {
    const PuzzleRecord record = readRecord(file);
    PuzzleSlot& slot = table.slot(table.currentSlot);
    slot.line1 = cut(record.line1, kLineLength);
    slot.line2 = cut(record.line2, kLineLength);
    slot.line3 = cut(record.line3, kLineLength);
    slot.clue = cut(record.clue, kTextLength);
    slot.response = cut(record.response, kTextLength);
    slot.number = record.number;
    ++table.currentSlot;
  }
  file.closeFile();

  file.openForWriting(kPuzzleFile);
  for (int k = 1; k <= table.slotCount(); ++k) {
    const PuzzleSlot& slot = table.slot(k);
    file.writeRecord({upperCase(slot.line1), upperCase(slot.line2), upperCase(slot.line3),
                      upperCase(slot.clue), upperCase(slot.response), slot.number,
                      std::string_view()});
  }
  file.closeFile();
}

}  // namespace vrxu
