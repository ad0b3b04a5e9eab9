#include "inspect/check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_blocks.h"
#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/text.h"
#include "inspect/findings.h"
#include "inspect/statuses.h"
#include "puzzles/allowed_characters.h"
#include "puzzles/game_files.h"
#include "puzzles/game_state.h"
#include "puzzles/help_text.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/file_names.h"
#include "records/record_line.h"
#include "records/record_reader.h"
#include "records/record_writer.h"

namespace vrxu {

namespace {

// A text as a finding shows it: between double quotes, bytes other than printable
// ASCII as \xNN.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    }
  }
  return shown + "\"";
}

// "line 1", "line 1 and the clue", "line 1, line 3 and the clue".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// A failure as a finding tells it: the message, and what the screen leaves out.
std::string told(const FatalError& error) {
  return error.detail().empty() ? error.message() : error.message() + ": " + error.detail();
}

bool onlyBlanksAndLineEnds(std::string_view bytes) {
  return bytes.find_first_not_of(" \r\n") == std::string_view::npos;
}

// How a line of bytes ends: nothing when it ends with CR LF.
std::optional<std::string> oddLineEnd(std::string_view bytes) {
  if (bytes.ends_with("\r\n")) return std::nullopt;
  if (bytes.ends_with('\n')) return std::string("LF alone");
  if (bytes.ends_with('\r')) return std::string("CR alone");
  return std::string("no line end");
}

// The Ctrl-Z that ends a file's data early, and zero bytes, which the reader drops.
void checkBytes(std::string_view bytes, const LineNumbers& lines, bool lost, Findings& findings) {
  const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
  const std::size_t zeros =
      static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, '\0'));
  if (zeros > 0) {
    findings.warning(lines.of(bytes.find('\0')),
                     std::to_string(zeros) + " zero bytes: dropped when the editor reads the file");
  }
  if (end < bytes.size() && !onlyBlanksAndLineEnds(bytes.substr(end + 1))) {
    const std::string what = "a Ctrl-Z ends the data here: the " +
                             std::to_string(bytes.size() - end) +
                             " bytes from it on are dropped at the next run";
    if (lost) {
      findings.error(lines.of(end), what);
    } else {
      findings.warning(lines.of(end), what);
    }
  } else if (end < bytes.size()) {
    findings.warning(lines.of(end), "a Ctrl-Z after the data: dropped at the next run");
  }
}

// ---- USED.DAT ------------------------------------------------------------------

constexpr std::array<const char*, 7> kGameStateValues = {
    "the first value",  "the user puzzle position, its second value",
    "the third value",  "the slot count, its fourth value",
    "the fifth value",  "the sixth value",
    "the seventh value"};

// Why the editor's rewrite of USED.DAT differs from the file: each difference found
// between the values as read and the bytes that hold them.
void explainGameState(std::string_view bytes, Findings& findings) {
  const int before = findings.count();
  RecordReader reader(bytes, kGameStateFile);
  reader.startRecord();
  int firstLine = 0;
  int lastLine = 0;
  for (std::size_t k = 0; k < kGameStateValues.size(); ++k) {
    const int line = reader.nextFieldLine();
    firstLine = firstLine == 0 ? line : firstLine;
    lastLine = line;
    if (k == 2) {
      reader.skipText();
      continue;
    }
    std::string field;
    const float value = reader.readNumber(&field);
    const std::string written = numberText(value);
    if (!holdsOneNumber(field)) {
      findings.warning(line, std::string(kGameStateValues[k]) + " is " + quoted(field) +
                                 ", not a number: written as " + written);
    } else if (field != written) {
      findings.warning(line, std::string(kGameStateValues[k]) + " is written " + quoted(field) +
                                 ": written as " + written);
    }
  }
  if (firstLine != lastLine) {
    findings.warning(firstLine, "the seven values stand on lines " + std::to_string(firstLine) +
                                    " to " + std::to_string(lastLine) + ": written on one line");
  }
  const std::size_t end = reader.position();
  if (!onlyBlanksAndLineEnds(bytes.substr(std::min(end, bytes.size())))) {
    findings.warning(reader.nextFieldLine(),
                     "what follows the seventh value is dropped when the editor writes the file");
  } else if (const std::optional<std::string> ending = oddLineEnd(bytes.substr(0, end))) {
    findings.warning(lastLine, "the line is ended by " + *ending + ": written with CR LF");
  }
  if (findings.count() == before) {
    findings.warning(firstLine,
                     "not in the form the editor writes (blanks around the values, "
                     "texts without quotes): rewritten");
  }
}

// The slot count of USED.DAT when the editor takes it; what the next run stops at or
// changes goes to `findings`.
std::optional<SlotCount> checkGameState(std::string_view bytes, Findings& findings) {
  const LineNumbers lines(bytes);
  GameState state;
  try {
    state = gameStateOf(bytes);
  } catch (const FatalError& error) {
    findings.error(error.line() > 0 ? error.line() : 1,
                   told(error) + ": the editor stops at start");
    return std::nullopt;
  }
  std::string rewritten;
  RecordWriter writer(rewritten);
  writeGameState(writer, state);
  writer.close();
  if (rewritten != bytes) {
    checkBytes(bytes, lines, false, findings);
    const std::size_t end = std::min(bytes.find('\x1a'), bytes.size());
    const std::string_view data = bytes.substr(0, end);
    if (data.find('\0') == std::string_view::npos && data != rewritten) {
      explainGameState(data, findings);
    }
  }
  return state.slotCount;
}

// ---- ZAZADE.DAT ----------------------------------------------------------------

// The texts of a record as a finding lists them: line 1 "A", line 2 "", ...
std::string listedTexts(const PuzzleRecord& record) {
  std::string text;
  const auto texts = textsOf(record);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) text += ", ";
    text += std::string(kTextNames[k]) + " as " + quoted(*texts[k]);
  }
  return text;
}

// One record as the reader takes it, with what its values do not show.
struct RecordFields {
  PuzzleRecord values;
  RecordExtras extras;
};

RecordFields fieldsOf(std::string_view bytes) {
  RecordReader reader(bytes, kPuzzleFile);
  RecordFields fields;
  readRecord(reader, fields.values, &fields.extras);
  return fields;
}

PuzzleRecord valuesOf(std::string_view line) {
  RecordReader reader(line, kPuzzleFile);
  PuzzleRecord record;
  readRecord(reader, record);
  return record;
}

// The record lines that a RecordWriter wrote, one after another, each with its CR LF:
// every one ends with the empty trailing text, and no text holds a double quote, so ""
// before CR LF ends a line and nothing else does (a text may hold a line end). No line
// lies across two pieces, as the writer is given and builds whole lines.
class LinesWritten {
 public:
  explicit LinesWritten(const RecordWriter::Pieces& written) : pieces_(written.views) {}

  // The next line; the empty view after the last. Where the writer copied `record`
  // as it stands, the line is that view of the same bytes (a line copied so is in
  // written form, so it ends with its first "" and CR LF), found at once.
  std::string_view next(std::string_view record) {
    while (piece_ < pieces_.size()) {
      const std::string_view piece = pieces_[piece_];
      if (piece.data() + from_ == record.data() && record.size() <= piece.size() - from_ &&
          record.ends_with("\"\"\r\n")) {
        from_ += record.size();
        return record;
      }
      for (std::size_t end = piece.find('\n', from_); end != std::string_view::npos;
           end = piece.find('\n', end + 1)) {
        if (end < from_ + 3 || piece.substr(end - 3, 3) != "\"\"\r") continue;
        const std::string_view line = piece.substr(from_, end + 1 - from_);
        from_ = end + 1;
        return line;
      }
      const std::string_view rest = piece.substr(std::min(from_, piece.size()));
      ++piece_;
      from_ = 0;
      if (!rest.empty()) return rest;
    }
    return {};
  }

 private:
  const std::vector<std::string_view>& pieces_;
  std::size_t piece_ = 0;
  std::size_t from_ = 0;  // in pieces_[piece_]
};

// The file as the next run writes it, in the two ways a run can treat a record: walked
// past (the run reads and stores it, and keeps its texts whole) or carried over after
// the answer n (cut to the limits). The run's own walk: it ends after the record whose
// number equals the slot count, and carries the rest over.
// Lines copied as they stand are views of the table's bytes.
struct Forecast {
  RecordWriter::Pieces walked;
  RecordWriter::Pieces carried;
};

Forecast forecastOf(PuzzleTable& table) {
  Forecast forecast;
  const auto walkOne = [&table] {
    const float number = table.nextNumber();
    table.storeAsRead();
    return table.endsTheRun(number);
  };
  // No run carries slot 1 over: a change run shows it before its first question, and
  // an add run walks past it or fills it. So the least a run walks is slot 1.
  bool ended = table.moreToRead() && walkOne();
  RecordWriter carried(forecast.carried);
  table.writeFile(carried);
  carried.close();
  while (!ended && table.moreToRead()) ended = walkOne();
  RecordWriter walked(forecast.walked);
  table.writeFile(walked);
  walked.close();
  return forecast;
}

// Why the next run writes record `slot` otherwise than the file holds it: `walked` and
// `carried` are its line as a run writes it in either case.
void explainRecord(int slot, std::string_view bytes, int firstLine, int lastLine,
                   std::string_view lastLineBytes, std::string_view walked,
                   std::string_view carried, Findings& findings) {
  const int before = findings.count();
  const RecordFields read = fieldsOf(bytes);
  const PuzzleRecord walkedValues = valuesOf(walked);
  const PuzzleRecord carriedValues = valuesOf(carried);
  const auto readTexts = textsOf(read.values);
  const auto walkedTexts = textsOf(walkedValues);
  const auto carriedTexts = textsOf(carriedValues);
  std::vector<std::string> lowerCase;
  std::vector<std::string> quotes;
  for (std::size_t k = 0; k < readTexts.size(); ++k) {
    const std::string& text = *readTexts[k];
    if (hasLowerCase(text)) lowerCase.push_back(kTextNames[k]);
    if (text.find('"') != std::string::npos) quotes.push_back(kTextNames[k]);
    const std::size_t limit = lengthLimitOf(k);
    const bool cutWalked = walkedTexts[k]->size() < text.size();
    const bool cutCarried = carriedTexts[k]->size() < text.size();
    const std::string what =
        std::string(kTextNames[k]) + " is " + std::to_string(text.size()) + " characters: ";
    if (cutWalked) {
      findings.warning(firstLine, what + "cut to " + std::to_string(limit) + " at the next run");
    } else if (cutCarried) {
      findings.warning(firstLine, what + "kept whole by a run that walks past slot " +
                                      std::to_string(slot) + ", cut to " + std::to_string(limit) +
                                      " when a run carries it over after an n");
    }
  }
  if (!lowerCase.empty()) {
    findings.warning(firstLine,
                     "lower-case letters in " + listed(lowerCase) + ": written in upper case");
  }
  if (!quotes.empty()) {
    findings.warning(firstLine, listed(quotes) + (quotes.size() == 1 ? " holds" : " hold") +
                                    " a double quote, which a text cannot carry: written as an "
                                    "apostrophe");
  }
  const std::string number = numberText(read.values.number);
  if (read.extras.number != number) {
    findings.warning(firstLine, "the number is written " + quoted(read.extras.number) +
                                    ": read as " + number + " and written so");
  }
  if (!read.extras.trailing.empty()) {
    findings.warning(firstLine,
                     "the trailing text " + quoted(read.extras.trailing) + " is written empty");
  }
  if (firstLine != lastLine) {
    findings.warning(firstLine, "the record stands on lines " + std::to_string(firstLine) + " to " +
                                    std::to_string(lastLine) + ": written on one line");
  } else if (const std::optional<std::string> ending = oddLineEnd(lastLineBytes)) {
    findings.warning(firstLine, "the record is ended by " + *ending + ": written with CR LF");
  }
  if (findings.count() == before) {
    findings.warning(firstLine,
                     "not in the form the editor writes (texts without quotes, blanks "
                     "around fields): rewritten");
  }
}

// What a player should know of a record that the next run keeps as it is.
void noteRecord(int slot, const PuzzleRecord& record, float slotCount, int slots, int line,
                Findings& findings) {
  const auto texts = textsOf(record);
  if (isEmpty(record) && (!record.clue.empty() || !record.response.empty())) {
    findings.note(line, "slot " + std::to_string(slot) +
                            " is free (its three lines are empty) but holds a clue or a "
                            "response: the game counts it as free, and an add run offers it");
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string& text = *texts[k];
    std::string odd;
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      const bool fits = k < kPuzzleLines ? isAllowedCharacter(upperCaseOf(c)) || c == ' '
                                         : mayStandInText(byte) || c == '"';
      if (!fits && odd.find(c) == std::string::npos) odd += c;
    }
    if (!odd.empty()) {
      findings.note(line, std::string(kTextNames[k]) + " holds " + quoted(odd) + ", which " +
                              (k < kPuzzleLines ? "no key of a puzzle line"
                                                : "no key of a clue or a response") +
                              " can type: shown as stored, kept unless retyped");
    }
  }
  if (record.number != static_cast<float>(slot)) {
    std::string what = "the record carries the number " + numberText(record.number) + ", not " +
                       std::to_string(slot) + ": the puzzle screen shows it";
    if (record.number == slotCount && slot < slots) {
      what += ", and a run ends after it (the slots after it are carried over)";
    }
    findings.note(line, what);
  }
}

// Whether a record's bytes hold nothing a note could be about: only the characters a
// puzzle line takes (in either case), and the double quotes and commas of its form.
// Its CR LF is left off: a line end anywhere else may lie in a text. Sixteen bytes at
// a time, as every record of the file passes through it.
bool plainRecord(std::string_view bytes) {
  if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
  blocks::Mask odd{};
  for (std::size_t at = 0; at < bytes.size(); at += blocks::kSize) {
    const blocks::Block block = blocks::bytesOf(bytes, at);
    odd |=
        ~(isAllowedCharacter(block) | blocks::isLetterAToZ(block) | blocks::maskOf(block == '"'));
  }
  return !blocks::any(odd);
}

// Whether a record does not fill its lines: it starts after other bytes of its first
// line, or other bytes follow it on its last one.
bool misaligned(std::string_view bytes, const LineNumbers& lines, std::size_t start,
                std::size_t end, int firstLine) {
  const std::size_t first = bytes.find_first_not_of(" \r\n", start);
  const std::string_view before = bytes.substr(
      lines.startOf(firstLine), std::min(first, bytes.size()) - lines.startOf(firstLine));
  if (before.find_first_not_of(' ') != std::string_view::npos) return true;
  const int last = lines.of(end > 0 ? end - 1 : 0);
  const std::size_t lineEnd = lines.endOf(last);
  return end < lineEnd && !onlyBlanksAndLineEnds(bytes.substr(end, lineEnd - end));
}

// How many fields a line holds, by its commas outside double quotes, and whether its
// double quotes are uneven.
std::string shapeOf(std::string_view line) {
  const auto quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
  if (quotes % 2 == 1) return "a double quote is probably missing";
  std::size_t fields = 1;
  bool inside = false;
  for (const char c : line) {
    if (c == '"') inside = !inside;
    if (c == ',' && !inside) ++fields;
  }
  return "it holds " + std::to_string(fields) + " fields, not 7";
}

// Where blanks and line ends stand before a record's first field (from `start` to
// `first`), the line whose line end the reader takes as the end of the record's first
// field, an empty text, when it does so; nothing where they are passed over.
// `whole` reads the file's bytes.
std::optional<int> emptyFieldLine(const RecordReader& whole, std::string_view bytes,
                                  const LineNumbers& lines, std::size_t start, std::size_t first) {
  RecordReader reader = whole.at(start);
  try {
    reader.skipText();
  } catch (const FatalError&) {
    return std::nullopt;
  }
  if (reader.position() > first) return std::nullopt;
  return lines.of(bytes.rfind('\r', reader.position() - 1));
}

// Whether the record read from `start`, as the reader reads it, is the record read from
// `first`, as its line shows it: the same fields up to the same end.
bool readsTheSameFrom(const RecordReader& whole, std::size_t start, std::size_t first) {
  RecordReader fromStart = whole.at(start);
  RecordReader fromFirst = whole.at(first);
  RecordFields read;
  RecordFields shown;
  try {
    readRecord(fromStart, read.values, &read.extras);
    readRecord(fromFirst, shown.values, &shown.extras);
  } catch (const FatalError&) {
    return false;
  }
  return read.values == shown.values && read.extras.number == shown.extras.number &&
         read.extras.trailing == shown.extras.trailing &&
         fromStart.position() == fromFirst.position();
}

// The lines after line `after` and before line `before` hold only blanks: a run, which
// writes one record a line, drops them.
void noteBlankLines(int after, int before, Findings& findings) {
  if (after + 1 >= before) return;
  findings.warning(after + 1, after + 2 == before
                                  ? std::string("a blank line: dropped at the next run")
                                  : "lines " + std::to_string(after + 1) + " to " +
                                        std::to_string(before - 1) +
                                        " are blank: dropped at the next run");
}

// Whether line `line` reads as one record, alone.
bool readsAsOneRecord(std::string_view line) {
  try {
    RecordReader reader(line, kPuzzleFile);
    PuzzleRecord record;
    readRecord(reader, record);
    return onlyBlanksAndLineEnds(line.substr(reader.position()));
  } catch (const FatalError&) {
    return false;
  }
}

void checkPuzzles(FileBytes file, std::optional<SlotCount> slotCount, Findings& findings) {
  const std::string_view bytes = file.view();
  // The lines are counted only when a finding needs them (a file as the editor writes
  // it needs none).
  std::optional<LineNumbers> counted;
  auto lineNumbers = [&]() -> const LineNumbers& {
    if (!counted) counted.emplace(bytes);
    return *counted;
  };
  // Likewise a reader of the whole file, for the records that lines stand before.
  std::optional<RecordReader> wholeReader;
  auto whole = [&]() -> const RecordReader& {
    if (!wholeReader) wholeReader.emplace(bytes, kPuzzleFile);
    return *wholeReader;
  };
  if (bytes.find('\x1a') != std::string_view::npos || bytes.find('\0') != std::string_view::npos) {
    checkBytes(bytes, lineNumbers(), true, findings);
  }
  const std::size_t dataEnd = std::min(bytes.find('\x1a'), bytes.size());
  PuzzleTable table(std::move(file), kPuzzleFile, slotCount.value_or(SlotCount::of(kMaxSlots)));
  std::optional<FatalError> failure;
  try {
    table.requireReadable();
  } catch (const FatalError& error) {
    failure = error;
  }
  std::optional<Forecast> forecast;
  std::optional<LinesWritten> walkedLines;
  std::optional<LinesWritten> carriedLines;
  if (!failure) {
    forecast = forecastOf(table);
    walkedLines.emplace(forecast->walked);
    carriedLines.emplace(forecast->carried);
  }

  // Record by record: what the next run changes, or where the records stop lining up
  // with the lines; from there on each line is checked alone.
  int resumeAt = 0;  // the line the check goes on at after a record out of line
  for (int slot = 1; slot <= table.recordsFound(); ++slot) {
    const auto [start, end] = table.extentOf(slot);
    const std::size_t first = std::min(bytes.find_first_not_of(" \r\n", start), end);
    if (first != start) {  // blanks or line ends before the record's first field
      const LineNumbers& lines = lineNumbers();
      const std::string shifted =
          ", and the records from here on shifted" +
          (failure ? ", and stops with \"" + failure->message() + "\"" : std::string());
      if (const std::optional<int> empty = emptyFieldLine(whole(), bytes, lines, start, first)) {
        findings.error(*empty,
                       "the line is blank, and its line end ends a field: the next run reads it "
                       "as line 1 of slot " +
                           std::to_string(slot) + shifted);
        resumeAt = lines.of(first);
        break;
      }
      if (!readsTheSameFrom(whole(), start, first)) {
        findings.error(lines.of(first), "a line feed alone before the record of slot " +
                                            std::to_string(slot) +
                                            " makes the next run read its first field without "
                                            "its double quotes" +
                                            shifted);
        resumeAt = lines.of(first);
        break;
      }
      noteBlankLines(start == 0 ? 0 : lines.of(start - 1), lines.of(first), findings);
    }
    // The record from its first field: blanks and line ends before it end the line before.
    const std::string_view record = bytes.substr(first, end - first);
    // The slot's line as either run writes it (the runs write a line for every slot).
    const std::string_view walked = forecast ? walkedLines->next(record) : std::string_view();
    const std::string_view carried = forecast ? carriedLines->next(record) : std::string_view();
    // A line the run copies as it stands is a view of the same bytes, equal at once.
    const auto sameLine = [&record](std::string_view line) {
      return line.size() == record.size() && (line.data() == record.data() || line == record);
    };
    const bool asForetold = forecast && sameLine(walked) && sameLine(carried);
    const bool noted = !plainRecord(record) || table.isFree(slot) ||
                       table.numberOf(slot) != static_cast<float>(slot);
    if (asForetold && !noted) continue;  // the common case, at once
    const LineNumbers& lines = lineNumbers();
    const int firstLine = lines.of(first);
    const int lastLine = lines.of(end > start ? end - 1 : start);
    if (!asForetold && misaligned(bytes, lines, start, end, firstLine)) {
      const std::string_view line =
          bytes.substr(lines.startOf(firstLine), lines.endOf(firstLine) - lines.startOf(firstLine));
      findings.error(
          firstLine,
          "the record of slot " + std::to_string(slot) + " does not fill its line (" +
              shapeOf(line) + "): the next run reads the records from here on shifted" +
              (failure ? ", and stops with \"" + failure->message() + "\"" : std::string()));
      resumeAt = lastLine + 1;
      break;
    }
    if (forecast && !asForetold) {
      const std::string_view spanned =
          bytes.substr(lines.startOf(firstLine), lines.endOf(lastLine) - lines.startOf(firstLine));
      if (std::count(spanned.begin(), spanned.end(), '"') % 2 == 1) {
        // Its fields come out garbled, and are written so: the puzzle is lost.
        const PuzzleRecord read = table.recordOf(slot);
        findings.error(firstLine, "a double quote is probably missing: the next run reads " +
                                      listedTexts(read) + ", and writes them so");
        continue;
      }
      explainRecord(
          slot, bytes.substr(start, end - start), firstLine, lastLine,
          bytes.substr(lines.startOf(lastLine), lines.endOf(lastLine) - lines.startOf(lastLine)),
          walked, carried, findings);
    }
    if (noted) {
      noteRecord(slot, table.recordOf(slot), slotCount ? slotCount->value() : -1, table.slots(),
                 firstLine, findings);
    }
  }
  if (resumeAt > 0) {
    const LineNumbers& lines = lineNumbers();
    for (int line = resumeAt; line <= lines.count(); ++line) {
      const std::size_t from = lines.startOf(line);
      if (from >= dataEnd) break;
      const std::string_view text = bytes.substr(from, std::min(lines.endOf(line), dataEnd) - from);
      if (onlyBlanksAndLineEnds(text)) continue;
      if (!readsAsOneRecord(text)) {
        findings.error(line, "the line does not read as one record (" + shapeOf(text) + ")");
      }
    }
    return;
  }
  if (failure) {
    findings.error(failure->line() > 0 ? failure->line() : 1,
                   told(*failure) +
                       ": the next run stops with this report before the first "
                       "puzzle");
    return;
  }
  const std::size_t after = table.endOfRecords();
  if (slotCount && table.recordsFound() == table.slots() && after < dataEnd) {
    if (!onlyBlanksAndLineEnds(bytes.substr(after, dataEnd - after))) {
      const std::size_t next = bytes.find_first_not_of(" \r\n", after);
      findings.error(lineNumbers().of(next),
                     "the records from here on lie beyond the last of the " +
                         std::to_string(table.slots()) + " slots: dropped at the next run");
    } else {
      const LineNumbers& lines = lineNumbers();
      noteBlankLines(after == 0 ? 0 : lines.of(after - 1), lines.of(dataEnd - 1) + 1, findings);
    }
  }
  if (slotCount && table.recordsFound() < table.slots()) {
    const int found = table.recordsFound();
    findings.warning(lineNumbers().of(dataEnd),
                     std::to_string(table.slots()) + " slots, and the file " + "holds " +
                         std::to_string(found) + " records: slots " + std::to_string(found + 1) +
                         " to " + std::to_string(table.slots()) +
                         " get blank records at the next run");
  }
}

// ---- VRXHU.DAT -----------------------------------------------------------------

void checkHelp(std::string_view bytes, Findings& findings) {
  RecordReader reader(bytes, kHelpFile);
  try {
    while (!reader.atEnd()) readHelpRecord(reader);
  } catch (const FatalError& error) {
    findings.error(error.line() > 0 ? error.line() : 1,
                   told(error) + ": the help stops with this report");
  }
}

}  // namespace

int checkGameFolder(FileSystem& fs, std::ostream& out, std::ostream& err) {
  bool unreadable = false;
  int found = 0;
  auto readOrSay = [&](const char* name) -> std::optional<FileBytes> {
    try {
      return readWholeFile(fs, name);
    } catch (const FatalError& error) {
      err << errorLine(error.inFile(findFileName(fs, name))) << '\n';
      unreadable = true;
      return std::nullopt;
    }
  };
  std::optional<SlotCount> slotCount;
  if (std::optional<FileBytes> bytes = readOrSay(kGameStateFile)) {
    Findings findings(out, findFileName(fs, kGameStateFile));
    slotCount = checkGameState(bytes->view(), findings);
    found += findings.count();
  }
  if (std::optional<FileBytes> bytes = readOrSay(kPuzzleFile)) {
    Findings findings(out, findFileName(fs, kPuzzleFile));
    checkPuzzles(std::move(*bytes), slotCount, findings);
    found += findings.count();
  }
  if (std::optional<FileBytes> bytes = readOrSay(kHelpFile)) {
    Findings findings(out, findFileName(fs, kHelpFile));
    checkHelp(bytes->view(), findings);
    found += findings.count();
  }
  if (unreadable) return kStatusUnreadable;
  return found > 0 ? kStatusFindings : kStatusDone;
}

}  // namespace vrxu
