#include "puzzles/next_version.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "base/number_text.h"
#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// The record line of five texts and a number, in upper case, with an empty trailing text.
void appendRecordLine(std::string& line, const RecordTexts& texts, float number) {
  const std::array<RecordWriter::Item, kRecordTexts + 2> items = {
      texts[0], texts[1], texts[2], texts[3], texts[4], number, std::string_view()};
  RecordWriter::appendRecord(line, items, TextCase::kUpper);
}

}  // namespace

NextVersion::Changed& NextVersion::entryFor(int slot) {
  // A run stores slot after slot, an import mostly so: the new one goes last.
  if (changed_.empty() || changed_.back().slot < slot) return changed_.emplace_back(Changed{slot});
  const auto at = std::lower_bound(changed_.begin(), changed_.end(), slot,
                                   [](const Changed& c, int k) { return c.slot < k; });
  return at != changed_.end() && at->slot == slot ? *at : *changed_.insert(at, Changed{slot});
}

void NextVersion::change(int slot, const RecordTexts& texts, float number) {
  Changed& entry = entryFor(slot);
  const std::size_t at = lines_.size();
  appendRecordLine(lines_, texts, number);
  // (A run's lines stay far below 4 GiB: it changes one slot a keystroke.)
  entry.at = static_cast<std::uint32_t>(at);
  entry.size = static_cast<std::uint32_t>(lines_.size() - at);
}

void NextVersion::markChanged(int slot) { entryFor(slot); }

void NextVersion::keepWhole(int slot) {
  const auto at = std::lower_bound(kept_.begin(), kept_.end(), slot);
  if (at == kept_.end() || *at != slot) kept_.insert(at, slot);
}

std::optional<std::string_view> NextVersion::changedLine(int slot) const {
  const auto at = std::lower_bound(changed_.begin(), changed_.end(), slot,
                                   [](const Changed& c, int k) { return c.slot < k; });
  if (at == changed_.end() || at->slot != slot) return std::nullopt;
  return std::string_view(lines_).substr(at->at, at->size);
}

bool NextVersion::keepsWhole(int slot) const {
  return slot <= walked_ || std::binary_search(kept_.begin(), kept_.end(), slot);
}

namespace {

// Where the slot keeps its record and the next line is its bytes as they stand; empty
// otherwise.
std::string_view asItStands(const PuzzleFile& file, const NextVersion& next, int slot) {
  if (slot > file.records() || !file.isAsWritten(slot)) return {};
  if (!file.record(slot).withinLimits && !next.keepsWhole(slot)) return {};
  return file.bytesOf(slot);
}

// The line of a slot that keeps its record: as it stands, or written anew from its
// values (cut to the limits where it is not kept whole, a blank record beyond the last).
void appendKeptLine(const PuzzleFile& file, const NextVersion& next, int slot, std::string& line) {
  if (const std::string_view kept = asItStands(file, next, slot); !kept.empty()) {
    line += kept;
    return;
  }
  PuzzleRecord values = file.values(slot);
  if (!next.keepsWhole(slot)) cutToLimits(values);
  appendRecordLine(line, viewsOf(values), values.number);
}

}  // namespace

void appendNextLine(const PuzzleFile& file, const NextVersion& next, int slot, std::string& line) {
  if (const std::optional<std::string_view> changed = next.changedLine(slot)) {
    line += *changed;
    return;
  }
  appendKeptLine(file, next, slot, line);
}

void writeNextVersion(const PuzzleFile& file, const NextVersion& next, RecordWriter& writer,
                      const ChangedTexts& changedTexts) {
  // Lines that stand one after another where they are kept (records as they stand in
  // the file, new lines in the order they were made) go out as one span.
  std::string_view span;
  std::string line;
  auto change = next.changed_.begin();  // the next change, slot after slot
  const int slots = next.slots_.value_or(file.slots());
  for (int slot = 1; slot <= slots; ++slot) {
    std::string_view piece;
    bool marked = false;  // changed, its line to be made now
    if (change != next.changed_.end() && change->slot == slot) {
      piece = std::string_view(next.lines_).substr(change->at, change->size);
      marked = change->size == 0;
      ++change;
    } else {
      piece = asItStands(file, next, slot);
    }
    if (!piece.empty() && span.data() + span.size() == piece.data()) {
      span = std::string_view(span.data(), span.size() + piece.size());
      continue;
    }
    writer.writeLines(span);
    span = piece;
    if (!piece.empty()) continue;
    line.clear();
    if (!marked) {
      appendKeptLine(file, next, slot, line);
    } else if (changedTexts) {
      appendRecordLine(line, changedTexts(slot), file.number(slot));
    } else {
      throw std::logic_error("writeNextVersion: no texts for slot " + std::to_string(slot));
    }
    writer.writeLines(line);
  }
  writer.writeLines(span);
}

bool saveNextVersion(const PuzzleFile& file, const NextVersion& next, FileSystem& fs, Backup backup,
                     const ChangedTexts& changedTexts) {
  SafeWriter out(fs, kPuzzleFile);
  if (backup == Backup::kKeepTheOldFile) out.keepOldAs(kPuzzleBackup);
  out.unlessSameAs(file.bytes());
  RecordWriter writer(out);
  writeNextVersion(file, next, writer, changedTexts);
  writer.flush();
  return out.commit();
}

void writeBlankRecord(RecordWriter& writer, int slot) {
  const std::string_view none;
  writer.writeRecord({none, none, none, none, none, static_cast<float>(slot), none});
}

}  // namespace vrxu
