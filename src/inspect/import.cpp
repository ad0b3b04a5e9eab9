#include "inspect/import.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal_error.h"
#include "base/text.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_record.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/file_lock.h"
#include "records/safe_writer.h"

namespace vrxu {

namespace {

struct Row {
  int line = 0;                                      // in the table
  std::optional<int> named;                          // the slot it names; none: the next free one
  int slot = 0;                                      // the slot it goes to; 0: none is free
  std::array<std::string_view, kRecordTexts> texts;  // in a record's order, as code page 437
};

// The parts of `text` between the separators.
template <std::size_t kMost>
std::size_t split(std::string_view text, char separator,
                  std::array<std::string_view, kMost>& parts) {
  std::size_t count = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    if (count < kMost) {
      parts[count] = text.substr(from, at == std::string_view::npos ? at : at - from);
    }
    ++count;
    if (at == std::string_view::npos) return count;
    from = at + 1;
  }
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The slot a number field names, 1 to `slots`; nothing for an empty field.
std::optional<int> slotNamed(std::string_view field, int slots, int line, Findings& findings,
                             bool& sound) {
  const std::string_view digits = trimmed(field);
  if (digits.empty()) return std::nullopt;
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
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// The rows of the table: one puzzle a line, six fields separated by tabs. The line of
// column names, empty lines and lines that start with # are no rows. The texts are
// views of the table, or of `converted` where the character set makes other bytes.
std::vector<Row> rowsOf(const ImportRequest& request, int slots, std::deque<std::string>& converted,
                        Findings& findings) {
  const std::string_view table = request.table;
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) + 1);
  int line = 0;
  for (std::size_t from = 0; from < table.size();) {
    std::size_t end = table.find('\n', from);
    if (end == std::string_view::npos) end = table.size();
    std::string_view text = table.substr(from, end - from);
    from = end + 1;
    ++line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text == kTableHeader || text.starts_with('#')) continue;
    if (text.find_first_not_of('\t') == std::string_view::npos) continue;  // an empty row
    std::array<std::string_view, kTableFields> fields;
    const std::size_t count = split(text, '\t', fields);
    if (count != kTableFields) {
      findings.error(line, std::to_string(count) +
                               " fields, not 6 (number, line 1, line 2, line 3, clue, response, "
                               "separated by tabs)");
      continue;
    }
    Row row;
    row.line = line;
    bool sound = true;
    row.named = slotNamed(fields[0], slots, line, findings, sound);
    row.slot = row.named.value_or(0);
    for (std::size_t k = 0; k < row.texts.size(); ++k) {
      if (isPlainAscii(fields[k + 1])) {  // as it stands
        row.texts[k] = fields[k + 1];
        continue;
      }
      std::string problem;
      std::optional<std::string> bytes = storedText(fields[k + 1], request.charset, problem);
      if (!bytes) {
        findings.error(line, std::string(kTextNames[k]) + " holds " + problem);
        sound = false;
      } else if (*bytes == fields[k + 1]) {
        row.texts[k] = fields[k + 1];
      } else {
        row.texts[k] = converted.emplace_back(std::move(*bytes));
      }
    }
    if (sound) rows.push_back(row);
  }
  return rows;
}

// A byte as a finding shows it: between quotes, as the table shows it.
std::string shown(char byte, Charset charset) {
  return "\"" + shownText(std::string(1, byte), charset) + "\"";
}

// What a row makes of one text of a slot that holds `held`, into `text`: the text as
// it stands where it is what the slot holds, byte for byte; otherwise the text as the
// puzzle screen takes typing (trimmed, in upper case, at most 9 or 40 characters of
// those a line or a text may hold, a line centred in nine columns). False where the
// text cannot be typed so, with a finding.
bool textFor(std::string_view given, const std::string& held, std::string& text, std::size_t k,
             Charset charset, int line, Findings& findings) {
  if (given == held) {
    text = held;
    return true;
  }
  const bool isLine = k < kPuzzleLines;
  const std::string_view kept = trimmed(given);
  const std::size_t limit = lengthLimitOf(k);
  // In one pass: the upper-case form, and whether each character may stand there.
  text.resize(kept.size());
  bool allowed = true;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const char c = upperCaseOf(kept[i]);
    text[i] = c;
    allowed =
        allowed && (isLine ? isAllowedCharacter(c) : mayStandInText(static_cast<std::uint8_t>(c)));
  }
  bool sound = true;
  if (!allowed) {
    std::string refused;
    for (const char c : text) {
      const bool fits =
          isLine ? isAllowedCharacter(c) : mayStandInText(static_cast<std::uint8_t>(c));
      if (!fits && refused.find(c) == std::string::npos) refused += c;
    }
    for (const char c : refused) {
      findings.error(line, std::string(kTextNames[k]) + " holds " + shown(c, charset) + ", which " +
                               (isLine ? "a puzzle line" : "a clue or a response") +
                               " cannot take");
    }
    sound = false;
  }
  if (text.size() > limit) {
    findings.error(line, std::string(kTextNames[k]) + " is " + std::to_string(text.size()) +
                             " characters, more than " + std::to_string(limit));
    sound = false;
  }
  if (sound && isLine && !text.empty()) text = centreLine(text);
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
    std::sort(part.slots.begin(), part.slots.end());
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
    folder.emplace(fs, kPuzzleFile);
  } catch (const FolderInUse& inUse) {
    err << "vrxu: " << inUse.what() << '\n';
    return kStatusFindings;
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusUnreadable;
  }

  // The files as a run finds them: openPuzzleRun's steps, apart, as a file that cannot
  // be read and one that cannot be replaced end with different statuses.
  std::optional<PuzzleTable> table;
  try {
    const GameState state = loadGameState(fs);
    table.emplace(readWholeFile(fs, kPuzzleFile), kPuzzleFile, state.slotCount);
    table->requireReadable();
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return isRecordFault(error) ? kStatusFindings : kStatusUnreadable;
  }
  try {
    SafeWriter::checkReplaceable(fs, kPuzzleFile, kPuzzleBackup);
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindings;
  }

  Findings findings(out, request.tableName);
  std::deque<std::string> converted;
  std::vector<Row> rows = rowsOf(request, table->slots(), converted, findings);

  // Each row's slot: the one it names, else the next free one that no row names, in
  // slot order.
  std::vector<int> namedAt(static_cast<std::size_t>(table->slots()) + 1, 0);  // by slot: line
  for (const Row& row : rows) {
    if (!row.named) continue;
    int& at = namedAt[static_cast<std::size_t>(*row.named)];
    if (at != 0) {
      findings.error(row.line, "slot " + std::to_string(*row.named) + " is named twice (line " +
                                   std::to_string(at) + " names it too)");
    } else {
      at = row.line;
    }
  }
  std::vector<Row*> unnamed;
  for (Row& row : rows) {
    if (!row.named) unnamed.push_back(&row);
  }
  std::size_t free = 0;
  for (int slot = 1; slot <= table->slots(); ++slot) {
    if (namedAt[static_cast<std::size_t>(slot)] != 0 || !table->isFree(slot)) continue;
    if (free < unnamed.size()) unnamed[free]->slot = slot;
    ++free;
  }
  if (unnamed.size() > free) {
    findings.error(unnamed[free]->line, std::to_string(unnamed.size()) +
                                            " rows without a number, but only " +
                                            std::to_string(free) + " free slots to take them");
  }

  // What each row makes of its slot, stored in the table at once: it is written only
  // when no row has a finding.
  Changes changes;
  table->reserveApart(rows.size());
  PuzzleRecord held;
  PuzzleRecord values;
  for (const Row& row : rows) {
    if (row.slot == 0) continue;
    table->readRecordOf(row.slot, held);
    values.number = held.number;
    const auto heldTexts = textsOf(std::as_const(held));
    const auto texts = textsOf(values);
    bool sound = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      sound =
          textFor(row.texts[k], *heldTexts[k], *texts[k], k, request.charset, row.line, findings) &&
          sound;
    }
    if (!sound) continue;
    if (!row.named && isEmpty(values)) {
      findings.error(row.line,
                     "a row without a number adds a puzzle, but its three lines are empty");
      continue;
    }
    if (values == held) {
      table->keepApart(row.slot);  // kept whole
      continue;
    }
    if (isEmpty(held) && !isEmpty(values)) {
      changes.added.push_back(row.slot);
    } else if (!isEmpty(held) && isEmpty(values)) {
      changes.freed.push_back(row.slot);
    } else {
      changes.changed.push_back(row.slot);
    }
    table->storeApart(row.slot, std::move(values));
  }
  if (findings.count() > 0) return kStatusFindings;

  if (!changes.any()) {
    out << "vrxu: the table changes nothing: " << kPuzzleFile << " stays as it is\n";
    return kStatusDone;
  }
  if (request.dryRun) {
    out << "vrxu: " << summaryOf(changes, true) << "; nothing written (--dry-run)\n";
    return kStatusDone;
  }
  try {
    writePuzzleFile(*table, fs, Backup::kKeepTheOldFile);
    out << "vrxu: " << summaryOf(changes, false) << "; "
        << SafeWriter::backupPathOf(fs, kPuzzleFile, kPuzzleBackup)
        << " holds the file as it was\n";
  } catch (const FatalError& error) {
    err << errorLine(error) << '\n';
    return kStatusFindings;
  }
  return kStatusDone;
}

}  // namespace vrxu
