#include "inspect/import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal_error.h"
#include "base/text.h"
#include "inspect/file_faults.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_folder.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "records/file_lock.h"
#include "records/file_names.h"
#include "records/game_files.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

// A row of the table: where its texts lie, and the slot it goes to.
struct Row {
  std::size_t start = 0;  // of its line in the table
  // Where its texts start in the line, and one past the line's end: text k ends just
  // before text k + 1 starts.
  std::array<std::size_t, kRecordTexts + 1> starts{};
  int line = 0;   // in the table
  int named = 0;  // the slot it names; 0: none, the next free one
  int slot = 0;   // the slot it goes to; 0: none is free
};

// The fields of a row's line, split at its tabs (the first kTableFields of them); it
// returns how many there are.
std::size_t fieldsOf(std::string_view text, std::array<std::string_view, kTableFields>& fields) {
  std::size_t count = 0;
  for (std::size_t from = 0;; ++count) {
    const std::size_t tab = std::min(text.find('\t', from), text.size());
    if (count < kTableFields) fields[count] = text.substr(from, tab - from);
    if (tab == text.size()) return count + 1;
    from = tab + 1;
  }
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The slot a number field names, 1 to `slots`; 0 for an empty field.
int slotNamed(std::string_view field, int slots, int line, Findings& findings, bool& sound) {
  const std::string_view digits = trimmed(field);
  if (digits.empty()) return 0;
  long value = 0;
  bool whole = digits.size() <= 6;
  for (const char c : digits) {
    whole = whole && c >= '0' && c <= '9';
    if (whole) value = value * 10 + (c - '0');
  }
  if (!whole || value < 1 || value > slots) {
    findings.error(line, "the number \"" + std::string(field) +
                             "\" is not a whole number from 1 to " + std::to_string(slots) +
                             ", the slot count");
    sound = false;
    return 0;
  }
  return static_cast<int>(value);
}

// The rows of the table: one puzzle a line, six fields separated by tabs. The line of
// column names, empty lines and lines that start with # are no rows. A row with a
// finding is left out.
std::vector<Row> rowsOf(const ImportRequest& request, int slots, Findings& findings) {
  const std::string_view table = request.table;
  std::vector<Row> rows;
  int line = 0;
  std::array<std::string_view, kTableFields> fields;
  std::string problem;
  for (std::size_t from = 0; from < table.size();) {
    const std::size_t end = std::min(table.find('\n', from), table.size());
    std::string_view text = table.substr(from, end - from);
    const std::size_t start = from;
    from = end + 1;
    ++line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text == kTableHeader || text.starts_with('#')) continue;
    if (text.find_first_not_of('\t') == std::string_view::npos) continue;  // an empty row
    const std::size_t count = fieldsOf(text, fields);
    if (count != kTableFields) {
      findings.error(line, std::to_string(count) +
                               " fields, not 6 (number, line 1, line 2, line 3, clue, response, "
                               "separated by tabs)");
      continue;
    }
    bool sound = true;
    Row row;
    row.start = start;
    row.line = line;
    row.named = slotNamed(fields[0], slots, line, findings, sound);
    row.slot = row.named;
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      const std::string_view field = fields[k + 1];
      row.starts[k] = static_cast<std::size_t>(field.data() - text.data());
      if (!storedText(field, request.charset, problem)) {
        findings.error(line, std::string(kTextNames[k]) + " holds " + problem);
        sound = false;
      }
    }
    row.starts[kRecordTexts] = text.size() + 1;
    if (sound) rows.push_back(row);
  }
  return rows;
}

// The texts of a row, in a record's order, as code page 437: views of the table, or of
// `converted` where the character set makes other bytes (rowsOf found that it can).
RecordTexts textsOf(const Row& row, const ImportRequest& request,
                    std::array<std::string, kRecordTexts>& converted) {
  RecordTexts texts;
  std::string problem;
  for (std::size_t k = 0; k < kRecordTexts; ++k) {
    const std::size_t from = row.starts[k];
    const std::string_view field =
        request.table.substr(row.start + from, row.starts[k + 1] - 1 - from);
    if (isPlainAscii(field)) {  // as it stands
      texts[k] = field;
      continue;
    }
    converted[k] = storedText(field, request.charset, problem).value_or(std::string());
    texts[k] = converted[k];
  }
  return texts;
}

// A byte as a finding shows it: between quotes, as the table shows it.
std::string shown(char byte, Charset charset) {
  return "\"" + shownText(std::string(1, byte), charset) + "\"";
}

// Whether each byte, once in upper case, may stand in a puzzle line, or in a clue or a
// response.
constexpr std::array<bool, 256> kFitsLine = kAllowedByByte;
constexpr std::array<bool, 256> kFitsText = [] {
  std::array<bool, 256> fits{};
  for (int b = 0; b < 256; ++b)
    fits[static_cast<std::size_t>(b)] = mayStandInText(static_cast<std::uint8_t>(b));
  return fits;
}();

// Storage for what a row makes of a slot's texts, kept from one row to the next.
struct TypedText {
  std::string typed;    // trimmed, in upper case
  std::string centred;  // a puzzle line placed in nine columns
};

// What a row makes of one text of a slot that holds `held`, as `text`: the text as it
// stands where it is what the slot holds, byte for byte; otherwise the text as the
// puzzle screen takes typing (trimmed, in upper case, at most 9 or 40 characters of
// those a line or a text may hold, a line centred in nine columns), in `storage`.
// False where the text cannot be typed so, with a finding.
bool textFor(std::string_view given, std::string_view held, std::string_view& text,
             TypedText& storage, std::size_t k, Charset charset, int line, Findings& findings) {
  if (given == held) {
    text = held;
    return true;
  }
  // Outside UTF-8 the table shows a byte whose glyph the locale lacks as a stand-in in
  // plain ASCII: a field that reads as the table shows what the slot holds is that.
  if (charset == Charset::kLocale && !isPlainAscii(held)) {
    std::string problem;
    const std::optional<std::string> shownHeld =
        storedText(shownText(held, charset), charset, problem);
    if (shownHeld && given == *shownHeld) {
      text = held;
      return true;
    }
  }
  const bool isLine = k < kPuzzleLines;
  const std::array<bool, 256>& fits = isLine ? kFitsLine : kFitsText;
  const std::string_view kept = trimmed(given);
  const std::size_t limit = lengthLimitOf(k);
  // The upper-case form, and whether each character may stand there.
  std::string& typed = storage.typed;
  typed = upperCase(std::string(kept));
  bool allowed = true;
  for (const char c : typed) allowed &= fits[static_cast<unsigned char>(c)];
  bool sound = true;
  if (!allowed) {
    std::string refused;
    for (const char c : typed) {
      if (!fits[static_cast<unsigned char>(c)] && refused.find(c) == std::string::npos) {
        refused += c;
      }
    }
    for (const char c : refused) {
      findings.error(line, std::string(kTextNames[k]) + " holds " + shown(c, charset) + ", which " +
                               (isLine ? "a puzzle line" : "a clue or a response") +
                               " cannot take");
    }
    sound = false;
  }
  if (typed.size() > limit) {
    findings.error(line, std::string(kTextNames[k]) + " is " + std::to_string(typed.size()) +
                             " characters, more than " + std::to_string(limit));
    sound = false;
  }
  if (sound && isLine && !typed.empty()) {
    centreLine(typed, storage.centred);
    text = storage.centred;
  } else {
    text = typed;
  }
  return sound;
}

// "3 to 14", "5, 9", "1 to 3, 7".
std::string slotList(const std::vector<int>& slots) {
  std::string text;
  for (std::size_t i = 0; i < slots.size();) {
    std::size_t j = i;
    while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(slots[i]);
    if (j >= i + 2) {
      text += " to " + std::to_string(slots[j]);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return text;
}

// What the import does to the slots it changes, for its summary.
struct Changes {
  std::vector<int> added;
  std::vector<int> changed;
  std::vector<int> freed;
  bool any() const { return !added.empty() || !changed.empty() || !freed.empty(); }
};

// "12 puzzles added (slots 3 to 14), 2 changed (5, 9), 1 freed (17)".
std::string summaryOf(Changes changes, bool dryRun) {
  struct Part {
    std::vector<int>& slots;
    const char* done;
    const char* toDo;
  };
  const Part parts[] = {{changes.added, "added", "to add"},
                        {changes.changed, "changed", "to change"},
                        {changes.freed, "freed", "to free"}};
  std::string text;
  for (const Part& part : parts) {
    if (part.slots.empty()) continue;
    if (!std::is_sorted(part.slots.begin(), part.slots.end())) {  // rows mostly come in order
      std::sort(part.slots.begin(), part.slots.end());
    }
    const bool first = text.empty();
    const bool one = part.slots.size() == 1;
    if (!first) text += ", ";
    text += std::to_string(part.slots.size());
    if (first) text += one ? " puzzle" : " puzzles";
    text += std::string(" ") + (dryRun ? part.toDo : part.done) + " (";
    if (first) text += one ? "slot " : "slots ";
    text += slotList(part.slots) + ")";
  }
  return text;
}

}  // namespace

int importPuzzles(FileSystem& fs, const ImportRequest& request, std::ostream& out,
                  std::ostream& err) {
  std::optional<FileLock> folder;
  try {
    folder.emplace(fs, kPuzzleFile);  // the game folder, as takeGameFolder takes it
    removeWhatAKilledEditorLeft(fs);
  } catch (const FolderInUse& inUse) {
    err << "vrxu: " << inUse.what() << '\n';
    return kStatusFindingsOrRefusal;
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusUsageOrIoError;
  }

  // The files as a run finds them: openPuzzleRun's steps, apart, as a file that cannot
  // be read and one that cannot be replaced end with different statuses.
  std::optional<PuzzleFile> file;
  try {
    const GameState state = loadGameState(fs);
    file.emplace(PuzzleFile::read(fs, state.slotCount));
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return error.kind() == FailureKind::kRecord ? kStatusFindingsOrRefusal : kStatusUsageOrIoError;
  }
  if (const FileFault* shift = file->shift()) {
    // Records read shifted would be written so: the puzzles after them lost.
    Findings puzzleFile(findFileName(fs, kPuzzleFile));
    puzzleFile.error(shift->line, faultFinding(*shift, file->slots(), backupToRestore(fs)));
    puzzleFile.printTo(out);
    return kStatusFindingsOrRefusal;
  }
  if (file->failure()) {
    err << errorLine(*file->failure()) << '\n';
    return kStatusFindingsOrRefusal;
  }
  try {
    SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindingsOrRefusal;
  }

  Findings findings(request.tableName);
  const int slots = file->slots();
  std::vector<Row> rows = rowsOf(request, slots, findings);

  // Each row's slot: the one it names, else the next free one that no row names, in
  // slot order.
  std::vector<int> namedAt(static_cast<std::size_t>(slots) + 1, 0);  // by slot: line
  for (const Row& row : rows) {
    if (row.named == 0) continue;
    int& at = namedAt[static_cast<std::size_t>(row.named)];
    if (at != 0) {
      findings.error(row.line, "slot " + std::to_string(row.named) + " is named twice (line " +
                                   std::to_string(at) + " names it too)");
    } else {
      at = row.line;
    }
  }
  std::vector<Row*> unnamed;
  for (Row& row : rows) {
    if (row.named == 0) unnamed.push_back(&row);
  }
  std::size_t free = 0;
  for (int slot = 1; slot <= slots; ++slot) {
    if (namedAt[static_cast<std::size_t>(slot)] != 0 || !file->isFree(slot)) continue;
    if (free < unnamed.size()) unnamed[free]->slot = slot;
    ++free;
  }
  if (unnamed.size() > free) {
    findings.error(unnamed[free]->line, std::to_string(unnamed.size()) +
                                            " rows without a number, but only " +
                                            std::to_string(free) + " free slots to take them");
  }

  // What each row makes of its slot, in the next version of the file: it is written
  // only when no row has a finding.
  Changes changes;
  NextVersion next;
  std::array<std::string, kRecordTexts> converted;
  std::array<TypedText, kRecordTexts> typed;
  for (const Row& row : rows) {
    if (row.slot == 0) continue;
    const RecordTexts given = textsOf(row, request, converted);
    const RecordTexts held = file->texts(row.slot);
    RecordTexts texts;
    bool sound = true;
    for (std::size_t k = 0; k < kRecordTexts; ++k) {
      sound =
          textFor(given[k], held[k], texts[k], typed[k], k, request.charset, row.line, findings) &&
          sound;
    }
    if (!sound) continue;
    const bool wasFree = file->isFree(row.slot);
    const bool isFree = texts[0].empty() && texts[1].empty() && texts[2].empty();
    if (row.named == 0 && isFree) {
      findings.error(row.line,
                     "a row without a number adds a puzzle, but its three lines are empty");
      continue;
    }
    if (texts == held) {
      next.keepWhole(row.slot);  // kept whole, not cut as records no row names are
      continue;
    }
    next.change(row.slot, texts, file->number(row.slot));
    if (wasFree && !isFree) {
      changes.added.push_back(row.slot);
    } else if (!wasFree && isFree) {
      changes.freed.push_back(row.slot);
    } else {
      changes.changed.push_back(row.slot);
    }
  }
  findings.printTo(out);
  if (findings.count() > 0) {
    printTally(out, {&findings});
    return kStatusFindingsOrRefusal;
  }

  if (!changes.any()) {
    out << "vrxu: the table changes nothing: " << kPuzzleFile << " stays as it is\n";
    return kStatusDone;
  }
  if (request.dryRun) {
    out << "vrxu: " << summaryOf(changes, true) << "; nothing written (--dry-run)\n";
    return kStatusDone;
  }
  try {
    saveNextVersion(*file, next, fs, Backup::kKeepTheOldFile);
    out << "vrxu: " << summaryOf(changes, false) << "; "
        << SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup)
        << " holds the file as it was\n";
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindingsOrRefusal;
  }
  return kStatusDone;
}

}  // namespace vrxu
