#include "puzzles/puzzle_table.h"

#include <algorithm>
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
  RecordReader reader = readerAt(0);
  try {
    while (found_.size() < slots && !reader.atEnd()) {
      // The record's fields as readRecord takes them, only looked at: the lengths of
      // its texts, and its number.
      Found found;
      reader.startRecord();
      std::size_t lines = 0;
      bool withinLimits = true;
      for (std::size_t k = 0; k < kRecordTexts; ++k) {
        const std::size_t length = reader.readTextView().size();
        if (k < kPuzzleLines) lines += length;
        if (length > lengthLimitOf(k)) withinLimits = false;
      }
      found.number = reader.readNumber();
      reader.skipText();
      found.end = reader.position();
      found.free = lines == 0;
      found.withinLimits = withinLimits;
      // Written back with the texts in upper case and an empty trailing text.
      found.asWritten = reader.recordLine(TextCase::kUpper).ends_with(",\"\"\r\n");
      found_.push_back(found);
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
  if (changed) storeApart(current_, std::move(values));
  ++current_;
  return changed;
}

PuzzleRecord PuzzleTable::recordOf(int slot) const {
  PuzzleRecord record;
  readRecordOf(slot, record);
  return record;
}

void PuzzleTable::readRecordOf(int slot, PuzzleRecord& record) const {
  if (slot < 1 || slot > slots_) {
    throw std::out_of_range("PuzzleTable: no slot " + std::to_string(slot));
  }
  const auto index = static_cast<std::size_t>(slot - 1);
  if (index < found_.size()) {
    RecordReader reader = readerAt(startOf(index));
    readRecord(reader, record);
    return;
  }
  if (failure_) std::rethrow_exception(failure_);
  record = PuzzleRecord{};  // a slot the file does not reach: a blank record
  record.number = static_cast<float>(slot);
}

bool PuzzleTable::isFree(int slot) const {
  const auto index = static_cast<std::size_t>(slot - 1);
  if (index < found_.size()) return found_[index].free;
  if (failure_) std::rethrow_exception(failure_);
  return true;  // a blank record
}

void PuzzleTable::storeApart(int slot, PuzzleRecord values) {
  const auto later = std::lower_bound(changed_.begin(), changed_.end(), slot,
                                      [](const auto& entry, int k) { return entry.first < k; });
  if (later != changed_.end() && later->first == slot) {
    later->second = std::move(values);
  } else {
    changed_.emplace(later, slot, std::move(values));
  }
}

std::pair<std::size_t, std::size_t> PuzzleTable::extentOf(int slot) const {
  const auto index = static_cast<std::size_t>(slot - 1);
  return {startOf(index), found_.at(index).end};
}

void PuzzleTable::writeFile(RecordWriter& writer) const {
  // The records still to come must all be readable before anything is written.
  requireReadable();
  const std::string_view bytes = bytes_.view();
  // Lines copied as they stand that lie one after another in the bytes go out as one.
  std::size_t spanStart = 0;
  std::size_t spanEnd = 0;
  auto flushSpan = [&] {
    writer.writeLines(bytes.substr(spanStart, spanEnd - spanStart));
    spanStart = spanEnd = 0;
  };
  // Records written from their values are read again here, one after another where
  // they follow each other, into storage kept from one to the next.
  RecordReader reader = readerAt(0);
  PuzzleRecord record;
  auto nextChanged = changed_.begin();
  for (int k = 1; k <= slots_; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    if (nextChanged != changed_.end() && nextChanged->first == k) {
      flushSpan();  // stored with values an entry gave it
      writeRecord(writer, nextChanged->second);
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
    const bool stored = k < current_ || storedApart_.contains(k);
    // As read: a stored slot keeps its texts whole, one still to come is cut.
    if (found.asWritten && (stored || found.withinLimits)) {
      if (spanEnd != start || spanStart == spanEnd) {
        flushSpan();
        spanStart = start;
      }
      spanEnd = found.end;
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
