#include "puzzles/puzzle_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/text.h"
#include "records/game_files.h"
#include "records/record_line.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The length of the line end at `at`: 2 for CR LF, 1 for a lone CR or LF, 0 for none.
std::size_t lineEndLength(std::string_view data, std::size_t at) {
  if (at >= data.size()) return 0;
  if (data[at] == '\r') return at + 1 < data.size() && data[at + 1] == '\n' ? 2 : 1;
  return data[at] == '\n' ? 1 : 0;
}

// Where the line that starts at `from` ends as the record on it shows it: at its first
// CR or LF outside double quotes (a quoted text may hold a line end), or at the end of
// the data. kNone where the quotes do not pair up before the data ends.
std::size_t shownLineEnd(std::string_view data, std::size_t from) {
  bool inside = false;
  for (std::size_t i = from; i < data.size(); ++i) {
    if (data[i] == '"') {
      inside = !inside;
    } else if (!inside && isLineEnd(data[i])) {
      return i;
    }
  }
  return inside ? kNone : data.size();
}

// How many fields a record line holds: its commas outside double quotes, and one.
std::size_t fieldsOn(std::string_view line) {
  std::size_t fields = 1;
  bool inside = false;
  for (const char c : line) {
    if (c == '"') inside = !inside;
    if (c == ',' && !inside) ++fields;
  }
  return fields;
}

// How many double quotes the bytes hold.
std::size_t quotesIn(std::string_view bytes) {
  std::size_t quotes = 0;
  for (std::size_t at = bytes.find('"'); at != kNone; at = bytes.find('"', at + 1)) ++quotes;
  return quotes;
}

// Where the line that holds `from` ends: its first CR or LF from there, looked for up
// to `to` (at most the end of the data), else `to`. (Bounded, so that a file with
// only one of CR and LF is not searched to its end at every line.)
std::size_t lineEndBefore(std::string_view data, std::size_t from, std::size_t to) {
  const std::string_view within = data.substr(0, std::min(to, data.size()));
  const std::size_t cr = std::min(within.find('\r', from), within.size());
  return std::min(within.substr(0, cr).find('\n', from), cr);
}

// Whether the bytes from `first` back to the start of its line are blanks.
bool startsItsLine(std::string_view data, std::size_t first) {
  std::size_t at = first;
  while (at > 0 && data[at - 1] == ' ') --at;
  return at == 0 || isLineEnd(data[at - 1]);
}

// Whether a record read up to `end` ends where its line does.
bool endsItsLine(std::string_view data, std::size_t end) {
  return end >= data.size() || (end > 0 && isLineEnd(data[end - 1])) || isLineEnd(data[end]);
}

// The fields of a record by name, in their order.
constexpr std::array<const char*, kRecordTexts + 2> kFieldNames = {
    "line 1", "line 2", "line 3", "the clue", "the response", "the number", "the trailing text"};

// The first field of the record that `reader` reads next whose bytes are a blank line
// (blanks, then a CR at which the field ends): where that line's CR stands, and which
// field it is (from 0). Nothing where no field is a blank line.
struct BlankField {
  std::size_t at = 0;
  std::size_t field = 0;
};
std::optional<BlankField> blankLineReadAsField(RecordReader reader) {
  const std::string_view data = reader.data();
  try {
    for (std::size_t k = 0; k < kRecordTexts + 2; ++k) {
      const std::size_t at = std::min(data.find_first_not_of(' ', reader.position()), data.size());
      if (at < data.size() && data[at] == '\r' && startsItsLine(data, at)) return BlankField{at, k};
      if (k == kNumberField) {
        reader.readNumber();
      } else {
        reader.skipText();
      }
    }
  } catch (const FatalError&) {
  }
  return std::nullopt;
}

// A record's seven fields as the reader takes them from `reader`, for comparing two
// readings of the same bytes.
struct Reading {
  std::array<std::string, kRecordTexts + 1> texts;  // with the trailing text
  std::string number;
  std::size_t end = 0;
  bool operator==(const Reading&) const = default;
};

std::optional<Reading> readingAt(RecordReader reader) {
  Reading reading;
  try {
    for (std::size_t k = 0; k < kRecordTexts; ++k) reader.readText(reading.texts[k]);
    std::string_view number;
    reader.readNumber(&number);
    reading.number = number;
    reader.readText(reading.texts[kRecordTexts]);
  } catch (const FatalError&) {
    return std::nullopt;
  }
  reading.end = reader.position();
  return reading;
}

}  // namespace

std::string describeFault(const FileFault& fault) {
  const std::string slot = std::to_string(fault.slot);
  switch (fault.kind) {
    case FileFault::Kind::kBlankLineReadAsField:
      return "the line is blank, and its line end ends a field: it is read as " +
             std::string(kFieldNames[std::min(fault.count, kFieldNames.size() - 1)]) + " of slot " +
             slot + ", and the " + (fault.count == 0 ? "records" : "fields") +
             " from here on shifted";
    case FileFault::Kind::kLineFeedBeforeRecord:
      return "a line feed alone before the record of slot " + slot +
             " makes its first field read without its double quotes, and the records from here "
             "on shifted";
    case FileFault::Kind::kQuoteMissing:
      return "a double quote is probably missing, or one too many: the fields of slot " + slot +
             " and the records after it are read shifted";
    case FileFault::Kind::kNotOneRecord:
      return "the record of slot " + slot + " does not fill its line (" +
             (fault.count == kRecordTexts + 2
                  ? std::string("its last field runs on into the next line, as a lone line feed "
                                "does not end a field without quotes")
                  : "it holds " + std::to_string(fault.count) +
                        (fault.count == 1 ? " field" : " fields") + ", not 7") +
             "): the records from here on are read shifted";
    default:
      return {};
  }
}

PuzzleFile::PuzzleFile(FileBytes bytes, SlotCount slotCount)
    : bytes_(std::move(bytes)), slotCount_(slotCount) {
  parse();
}

PuzzleFile PuzzleFile::read(FileSystem& fs, SlotCount slotCount) {
  return PuzzleFile(readWholeFile(fs, kPuzzleFile), slotCount);
}

std::string_view PuzzleFile::spanned(const FieldSpan& span) const {
  return std::string_view(span.gathered ? gathered_.data() : bytes_.view().data(),
                          span.gathered ? gathered_.size() : bytes_.size)
      .substr(span.at, span.size);
}

bool PuzzleFile::readFields(RecordReader& reader, SlotRecord& record,
                            std::array<FieldSpan, kRecordTexts>& texts) {
  const std::string_view all = bytes_.view();
  // A value in the bytes is kept by where it lies; one the reader gathered elsewhere
  // is copied.
  const auto spanOf = [&](std::string_view value) {
    if (value.empty()) return FieldSpan{};
    if (liesWithin(value, all)) {
      return FieldSpan{static_cast<std::uint32_t>(value.data() - all.data()),
                       static_cast<std::uint32_t>(value.size()), false};
    }
    const FieldSpan span{static_cast<std::uint32_t>(gathered_.size()),
                         static_cast<std::uint32_t>(value.size()), true};
    gathered_ += value;
    return span;
  };
  reader.startRecord();
  try {
    for (std::size_t k = 0; k < kRecordTexts; ++k) texts[k] = spanOf(reader.readTextView());
    record.number = reader.readNumber();
    reader.skipText();
  } catch (const FatalError& error) {
    failure_ = error;
    return false;
  }
  return true;
}

void PuzzleFile::keep(SlotRecord record, const std::array<FieldSpan, kRecordTexts>& texts) {
  record.free = texts[0].size + texts[1].size + texts[2].size == 0;
  record.withinLimits = true;
  Packed packed;
  packed.first = record.first;
  packed.number = record.number;
  packed.length = static_cast<std::uint16_t>(record.end - record.first);
  bool fits = record.first == record.start && record.end - record.first <= 0xFFFF;
  std::uint32_t at = record.first + 1;  // where the text lies in the editor's form
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const FieldSpan& text = texts[k];
    if (text.size > lengthLimitOf(k)) record.withinLimits = false;
    // (An empty text lies nowhere: the next text's place tells whether it was "".)
    if (text.size > 0 && (text.gathered || text.at != at || text.size > 0xFF)) fits = false;
    packed.textSize[k] = static_cast<std::uint8_t>(text.size);
    at += text.size + 3;
  }
  packed.free = record.free;
  packed.withinLimits = record.withinLimits;
  packed.wide = !fits;
  if (!fits) wide_.push_back({records() + 1, record, texts});
  records_.push_back(packed);
}

const PuzzleFile::Wide& PuzzleFile::wideRecord(int slot) const {
  return *std::lower_bound(wide_.begin(), wide_.end(), slot,
                           [](const Wide& w, int k) { return w.slot < k; });
}

SlotRecord PuzzleFile::record(int slot) const {
  const Packed& packed = records_.at(static_cast<std::size_t>(slot - 1));
  if (packed.wide) return wideRecord(slot).record;
  SlotRecord record;
  record.first = packed.first;
  record.start = packed.first;
  record.end = packed.first + packed.length;
  record.number = packed.number;
  record.free = packed.free;
  record.withinLimits = packed.withinLimits;
  return record;
}

void PuzzleFile::parse() {
  const std::string_view all = bytes_.view();
  if (all.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw FatalError(FailureKind::kFile, messages::kOutOfMemory, kPuzzleFile);
  }
  RecordReader reader(all, kPuzzleFile);
  const std::string_view data = reader.data();
  dataEnd_ = data.size();
  // The lines are counted only where a fault needs them: a file as the editor writes it
  // needs none.
  std::optional<LineNumbers> counted;
  const auto lineAt = [&](std::size_t offset) {
    if (!counted) counted.emplace(all);
    return counted->of(offset);
  };
  const auto fault = [&](FileFault::Kind kind, int line, int slot = 0, std::size_t count = 0) {
    faults_.push_back(FileFault{kind, line, line, slot, count});
  };

  if (const std::size_t zero = data.find('\0'); zero != kNone) {
    fault(FileFault::Kind::kZeroBytes, lineAt(zero), 0,
          static_cast<std::size_t>(std::count(data.begin(), data.end(), '\0')));
  }

  const int slots = slotCount_.slots();
  // Room for every record at once, so that none is moved while the room grows: as
  // many as the slots, or as a file of this size can hold (a record is 7 bytes at least).
  records_.reserve(std::min(static_cast<std::size_t>(slots), data.size() / 7 + 1));
  while (records() < slots && !reader.atEnd()) {
    const std::size_t start = reader.position();
    const std::size_t first = std::min(data.find_first_not_of(" \r\n", start), data.size());
    const std::size_t gatheredBefore = gathered_.size();
    SlotRecord record;
    std::array<FieldSpan, kRecordTexts> texts;
    if (!readFields(reader, record, texts)) break;
    const auto finish = [&](SlotRecord& done) { keep(done, texts); };
    record.start = static_cast<std::uint32_t>(start);
    record.first = static_cast<std::uint32_t>(first);
    record.end = static_cast<std::uint32_t>(reader.position());
    const int slot = records() + 1;

    // The record stands on lines of its own when its first field starts a line and the
    // reader ends it where that line, as its quotes show it, ends: found at once for a
    // record on one line without blank lines before it, as in every file the editor
    // writes.
    const std::size_t end = record.end;
    const std::size_t lineEnd = lineEndBefore(data, first, end + 1);
    const bool oneLine = first == start && startsItsLine(data, first) && end >= lineEnd &&
                         end <= lineEnd + lineEndLength(data, lineEnd) &&
                         reader.quotesSinceStart() % 2 == 0;
    if (oneLine) {
      finish(record);
      continue;
    }

    // The reading of the record again from its first field, as its line shows it.
    const auto readAgain = [&] {
      gathered_.resize(gatheredBefore);
      reader = reader.at(first);
    };
    // The record as read, its fields out of place; the reading takes up again at the
    // line that starts at `resume`, with the next slot.
    const auto outOfPlace = [&](FileFault::Kind kind, int line, std::size_t count,
                                std::size_t resume) {
      fault(kind, line, slot, count);
      finish(record);
      reader = reader.at(resume);
    };
    const RecordReader fromStart = reader.at(start);
    const std::optional<BlankField> blank = blankLineReadAsField(fromStart);
    if (blank && blank->at < first) {  // a blank line before the record: its line 1
      fault(FileFault::Kind::kBlankLineReadAsField, lineAt(blank->at), slot, 0);
      readAgain();
      continue;
    }
    if (first > start) {  // blanks and lone line feeds before the record
      if (readingAt(fromStart) != readingAt(fromStart.at(first))) {
        fault(FileFault::Kind::kLineFeedBeforeRecord, lineAt(first), slot);
        readAgain();
        continue;
      }
      const int previous = start == 0 ? 0 : lineAt(start - 1);
      const int line = lineAt(first);
      if (previous + 1 < line) {
        faults_.push_back(FileFault{FileFault::Kind::kBlankLines, previous + 1, line - 1});
      }
    }
    const int line = lineAt(first);
    const std::size_t lineStart = counted->startOf(line);
    const std::size_t shown = shownLineEnd(data, lineStart);
    // On its line, where a quoted text may hold a line end.
    if (startsItsLine(data, first) && shown != kNone && end >= shown &&
        end <= shown + lineEndLength(data, shown)) {
      finish(record);
      continue;
    }
    if (blank) {  // a blank line read as a later field
      const std::size_t next = blank->at + lineEndLength(data, blank->at);
      outOfPlace(FileFault::Kind::kBlankLineReadAsField, lineAt(blank->at), blank->field, next);
      continue;
    }
    // Over several whole lines: fields spread over lines, as the reader takes them.
    if (startsItsLine(data, first) && endsItsLine(data, end) &&
        quotesIn(data.substr(first, end - first)) % 2 == 0) {
      finish(record);
      continue;
    }
    const std::size_t contentEnd =
        lineEndBefore(data, lineStart, shown == kNone ? data.size() : shown + 1);
    const std::string_view content = data.substr(lineStart, contentEnd - lineStart);
    if (quotesIn(content) % 2 == 1 || shown == kNone) {
      outOfPlace(FileFault::Kind::kQuoteMissing, line, 0,
                 contentEnd + lineEndLength(data, contentEnd));
    } else {
      outOfPlace(FileFault::Kind::kNotOneRecord, line,
                 fieldsOn(data.substr(lineStart, shown - lineStart)),
                 shown + lineEndLength(data, shown));
    }
  }

  if (!failure_) {
    const std::size_t after = reader.position();
    if (records() == slots && after < data.size()) {
      const std::size_t next = data.find_first_not_of(" \r\n", after);
      if (next != kNone) {
        fault(FileFault::Kind::kBeyondSlotCount, lineAt(next));
      } else {
        const int previous = after == 0 ? 0 : lineAt(after - 1);
        const int last = lineAt(data.size() - 1);
        if (previous < last) {
          faults_.push_back(FileFault{FileFault::Kind::kBlankLines, previous + 1, last});
        }
      }
    }
    if (records() < slots) {
      fault(FileFault::Kind::kMissingRecords, lineAt(data.size()), 0,
            static_cast<std::size_t>(records()));
    }
  }
  if (dataEnd_ < all.size()) {
    if (onlyBlanksAndLineEnds(all.substr(dataEnd_ + 1))) {
      fault(FileFault::Kind::kEndAfterData, lineAt(dataEnd_));
    } else {
      fault(FileFault::Kind::kDataAfterEnd, lineAt(dataEnd_), 0, all.size() - dataEnd_);
    }
  }
}

bool PuzzleFile::isAsWritten(int slot) const {
  // Found when first asked for, for every record at once: a listing or an import that
  // changes every slot never asks.
  if (asWritten_.empty()) {
    asWritten_.reserve(records_.size());
    for (int k = 1; k <= records(); ++k) {
      const RecordTexts t = texts(k);
      const std::array<RecordWriter::Item, kRecordTexts + 2> items = {
          t[0], t[1], t[2], t[3], t[4], number(k), std::string_view()};
      asWritten_.push_back(RecordWriter::writes(bytesOf(k), items, TextCase::kUpper));
    }
  }
  return asWritten_.at(static_cast<std::size_t>(slot - 1));
}

std::string_view PuzzleFile::bytesOf(int slot) const {
  const SlotRecord r = record(slot);
  return bytes_.view().substr(r.first, r.end - r.first);
}

RecordTexts PuzzleFile::texts(int slot) const {
  if (slot > records()) return {};  // a blank record
  const Packed& packed = records_.at(static_cast<std::size_t>(slot - 1));
  RecordTexts texts;
  if (packed.wide) {
    const Wide& wide = wideRecord(slot);
    for (std::size_t k = 0; k < kRecordTexts; ++k) texts[k] = spanned(wide.texts[k]);
    return texts;
  }
  const std::string_view bytes = bytes_.view();
  std::size_t at = packed.first + 1;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    if (packed.textSize[k] > 0) texts[k] = bytes.substr(at, packed.textSize[k]);
    at += packed.textSize[k] + 3u;
  }
  return texts;
}

float PuzzleFile::number(int slot) const {
  return slot > records() ? static_cast<float>(slot)
                          : records_.at(static_cast<std::size_t>(slot - 1)).number;
}

bool PuzzleFile::isFree(int slot) const {
  return slot > records() || records_.at(static_cast<std::size_t>(slot - 1)).free;
}

PuzzleRecord PuzzleFile::values(int slot) const {
  PuzzleRecord values;
  const RecordTexts held = texts(slot);
  const auto kept = textsOf(values);
  for (std::size_t k = 0; k < kRecordTexts; ++k) kept[k]->assign(held[k]);
  values.number = number(slot);
  return values;
}

std::string PuzzleFile::field(int slot, std::size_t k) const {
  // (Over the record's own bytes: a reader over the whole file would look through all
  // of it for its end of data at every field asked for.)
  const SlotRecord r = record(slot);
  RecordReader reader(bytes_.view().substr(r.start, r.end - r.start), kPuzzleFile);
  std::string value;
  for (std::size_t f = 0; f <= k; ++f) {
    if (f == kNumberField) {
      std::string_view number;
      reader.readNumber(&number);
      value = number;
    } else {
      reader.readText(value);
    }
  }
  return value;
}

const FileFault* PuzzleFile::shift() const {
  for (const FileFault& fault : faults_) {
    if (fault.shifts()) return &fault;
  }
  return nullptr;
}

void PuzzleFile::requireSound() const {
  if (const FileFault* fault = shift()) {
    throw FatalError(FailureKind::kRecord, messages::kBadRecordNumber, kPuzzleFile)
        .atLine(fault->line)
        .withDetail(describeFault(*fault) + "; vrxu --check says how to mend it");
  }
  if (failure_) throw *failure_;
}

PuzzleRecord recordOfLine(std::string_view line) {
  RecordReader reader(line, kPuzzleFile);
  PuzzleRecord record;
  for (std::string* text : textsOf(record)) reader.readText(*text);
  record.number = reader.readNumber();
  reader.skipText();
  return record;
}

}  // namespace vrxu
