#include "puzzles/puzzle_table.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/fatal_error.h"
#include "puzzles/puzzle_file.h"

namespace vrxu {

PuzzleTable::PuzzleTable(FileBytes bytes, std::string fileName, SlotCount slotCount)
    : bytes_(std::move(bytes)),
      fileName_(std::move(fileName)),
      facts_(RecordReader::factsOf(bytes_.view())),
      slotCount_(slotCount),
      slots_(slotCount.slots()) {
  findRecords(static_cast<std::size_t>(slots_));
}

void PuzzleTable::findRecords(std::size_t slots) {
  found_.reserve(slots);
  // What a run needs of a record before it reads it: the lengths of its texts, and its
  // number.
  std::array<std::size_t, kRecordTexts> lengths{};
  const auto noteFound = [&](float number, std::size_t end, bool asWritten) {
    Found found;
    found.number = number;
    found.end = end;
    found.free = lengths[0] + lengths[1] + lengths[2] == 0;
    found.withinLimits = true;
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      if (lengths[k] > lengthLimitOf(k)) found.withinLimits = false;
    }
    found.asWritten = asWritten;
    found_.push_back(found);
  };
  // A line as written is found at once, as every line is in a file the editor wrote;
  // any other record the reader takes field by field, as readRecord does.
  const std::string_view data = bytes_.view().substr(0, facts_.end);
  std::size_t position = 0;
  RecordReader reader = readerAt(0);
  try {
    while (found_.size() < slots && position < data.size()) {
      if (!facts_.hasZeros) {
        if (const std::optional<WrittenRecord> line = writtenRecordAt(data.substr(position))) {
          for (std::size_t k = 0; k < kRecordTexts; ++k) lengths[k] = line->texts[k].size();
          position += line->size;
          noteFound(line->number, position, true);
          continue;
        }
      }
      if (reader.position() != position) reader = reader.at(position);
      reader.startRecord();
      for (std::size_t k = 0; k < kRecordTexts; ++k) lengths[k] = reader.readTextView().size();
      const float number = reader.readNumber();
      reader.skipText();
      position = reader.position();
      // Written back with the texts in upper case and an empty trailing text.
      noteFound(number, position, reader.recordLine(TextCase::kUpper).ends_with(",\"\"\r\n"));
    }
  } catch (const FatalError&) {
    failure_ = std::current_exception();
  }
}

void PuzzleTable::requireReadable() const {
  if (failure_) std::rethrow_exception(failure_);
}

bool PuzzleTable::moreToRead() const {
  if (current_ > slots_) return false;
  const auto index = static_cast<std::size_t>(current_ - 1);
  return index < found_.size() || failure_ != nullptr;
}

const PuzzleTable::Found& PuzzleTable::next() const {
  const auto index = static_cast<std::size_t>(current_ - 1);
  if (index >= found_.size()) {
    if (failure_) std::rethrow_exception(failure_);
    throw std::logic_error("PuzzleTable: no record is left to read");
  }
  return found_[index];
}

PuzzleRecord PuzzleTable::recordAt(std::size_t index) const {
  RecordReader reader = readerAt(startOf(index));
  PuzzleRecord record;
  readRecord(reader, record);
  return record;
}

PuzzleRecord PuzzleTable::nextRecord() const {
  next();
  return recordAt(static_cast<std::size_t>(current_ - 1));
}

bool PuzzleTable::nextIsFree() const { return next().free; }

float PuzzleTable::nextNumber() const { return next().number; }

void PuzzleTable::storeAsRead() {
  next();
  ++current_;
}

bool PuzzleTable::store(PuzzleRecord values) {
  const PuzzleRecord read = nextRecord();
  const bool changed = values != read;
  if (changed) storeApart(current_, values);
  ++current_;
  return changed;
}

PuzzleRecord PuzzleTable::recordOf(int slot) const {
  PuzzleRecord record;
  readRecordOf(slot, record);
  return record;
}

void PuzzleTable::readRecordOf(int slot, PuzzleRecord& record) const {
  RecordTexts texts;
  std::array<std::string, kRecordTexts> storage;
  readTextsOf(slot, texts, record.number, storage);
  const auto kept = textsOf(record);
  for (std::size_t k = 0; k < kRecordTexts; ++k) kept[k]->assign(texts[k]);
}

void PuzzleTable::readTextsOf(int slot, RecordTexts& texts, float& number,
                              std::array<std::string, kRecordTexts>& storage) const {
  if (slot < 1 || slot > slots_) {
    throw std::out_of_range("PuzzleTable: no slot " + std::to_string(slot));
  }
  const auto index = static_cast<std::size_t>(slot - 1);
  if (index >= found_.size()) {
    if (failure_) std::rethrow_exception(failure_);
    texts = RecordTexts{};  // a slot the file does not reach: a blank record
    number = static_cast<float>(slot);
    return;
  }
  const std::string_view bytes = bytes_.view();
  number = found_[index].number;  // read when the record was found
  if (found_[index].asWritten) {
    // "text","text",...: no text holds a double quote, and each starts after the
    // quote, comma and quote that follow the one before.
    std::size_t at = startOf(index) + 1;
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      const std::size_t close = bytes.find('"', at);
      texts[k] = bytes.substr(at, close - at);
      at = close + 3;
    }
    return;
  }
  const std::less<const char*> before;
  RecordReader reader = readerAt(startOf(index));
  reader.startRecord();
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::string_view text = reader.readTextView();
    if (before(text.data(), bytes.data()) || before(bytes.data() + bytes.size(), text.data())) {
      storage[k].assign(text);  // gathered by the reader: it lasts until its next read
      texts[k] = storage[k];
    } else {
      texts[k] = text;
    }
  }
}

bool PuzzleTable::isFree(int slot) const {
  const auto index = static_cast<std::size_t>(slot - 1);
  if (index < found_.size()) return found_[index].free;
  if (failure_) std::rethrow_exception(failure_);
  return true;  // a blank record
}

void PuzzleTable::storeApart(int slot, const PuzzleRecord& values) {
  storeApart(slot, viewsOf(values), values.number);
}

void PuzzleTable::storeApart(int slot, const RecordTexts& texts, float number) {
  const std::size_t start = lines_.size();
  appendRecord(lines_, texts, number);
  noteStored(slot, start);
}

bool PuzzleTable::storeApartOrKeep(int slot, const RecordTexts& texts, TextCase textCase) {
  const auto index = static_cast<std::size_t>(slot - 1);
  const std::size_t start = lines_.size();
  bool same = false;
  if (slot >= 1 && index < found_.size() && found_[index].asWritten) {
    appendRecord(lines_, texts, found_[index].number, textCase);
    // A line in written form is what writing its values gives, and other texts give
    // another line: the lines are equal exactly where the texts are.
    same = lines_.view().substr(start) ==
           bytes_.view().substr(startOf(index), found_[index].end - startOf(index));
  } else {
    RecordTexts held;
    float number = 0;
    std::array<std::string, kRecordTexts> storage;
    readTextsOf(slot, held, number, storage);
    appendRecord(lines_, texts, number, textCase);
    same = texts == held;
  }
  if (same) {
    lines_.shrink(start);
    keepApart(slot);
    return false;
  }
  noteStored(slot, start);
  return true;
}

void PuzzleTable::noteStored(int slot, std::size_t start) {
  const Changed changed{slot, start, lines_.size() - start};
  if (changed_.empty() || changed_.back().slot < slot) {  // after the others, as mostly
    changed_.push_back(changed);
    return;
  }
  const auto later = std::lower_bound(changed_.begin(), changed_.end(), slot,
                                      [](const Changed& entry, int k) { return entry.slot < k; });
  if (later->slot == slot) {
    *later = changed;  // its earlier line stays in lines_, unused
  } else {
    changed_.insert(later, changed);
  }
}

void PuzzleTable::reserveApart(std::size_t slots) {
  changed_.reserve(slots);
  // Room for a record line of texts within the limits, for each.
  constexpr std::size_t kLongestLine = 3 * (kLineLength + 3) + 2 * (kTextLength + 3) + 32;
  lines_.reserve(slots * kLongestLine);
}

void PuzzleTable::keepApart(int slot) {
  if (keptApart_.empty()) keptApart_.resize(static_cast<std::size_t>(slots_) + 1);
  keptApart_.at(static_cast<std::size_t>(slot)) = true;
}

std::pair<std::size_t, std::size_t> PuzzleTable::extentOf(int slot) const {
  const auto index = static_cast<std::size_t>(slot - 1);
  return {startOf(index), found_.at(index).end};
}

void PuzzleTable::writeFile(RecordWriter& writer) const {
  // The records still to come must all be readable before anything is written.
  requireReadable();
  const std::string_view bytes = bytes_.view();
  const std::string_view lines = lines_.view();
  // Lines that lie one after another in memory, as read in the bytes or as stored, go
  // out as one.
  std::string_view span;
  auto flushSpan = [&] {
    writer.writeLines(span);
    span = {};
  };
  auto addToSpan = [&](std::string_view next) {
    if (span.empty() || span.data() + span.size() != next.data()) {
      flushSpan();
      span = next;
    } else {
      span = {span.data(), span.size() + next.size()};
    }
  };
  // Records written from their values are read again here, one after another where
  // they follow each other, into storage kept from one to the next.
  RecordReader reader = readerAt(0);
  PuzzleRecord record;
  auto nextChanged = changed_.begin();
  for (int k = 1; k <= slots_; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    if (nextChanged != changed_.end() && nextChanged->slot == k) {
      addToSpan(lines.substr(nextChanged->start, nextChanged->size));  // an entry's values
      ++nextChanged;
      continue;
    }
    if (index >= found_.size()) {
      flushSpan();
      writeBlankRecord(writer, k);
      continue;
    }
    const Found& found = found_[index];
    const std::size_t start = startOf(index);
    const bool stored =
        k < current_ || (!keptApart_.empty() && keptApart_[static_cast<std::size_t>(k)]);
    // As read: a stored slot keeps its texts whole, one still to come is cut.
    if (found.asWritten && (stored || found.withinLimits)) {
      addToSpan(bytes.substr(start, found.end - start));
      continue;
    }
    flushSpan();
    if (reader.position() != start) reader = readerAt(start);
    readRecord(reader, record);
    if (!stored) cutToLimits(record);
    writeRecord(writer, record);
  }
  flushSpan();
}

}  // namespace vrxu
