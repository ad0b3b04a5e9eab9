#include "inspect/list.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <optional>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "console/code_page.h"
#include "puzzles/game_state.h"
#include "puzzles/puzzle_file.h"
#include "puzzles/puzzle_table.h"
#include "records/file_bytes.h"
#include "records/file_names.h"
#include "records/record_reader.h"

namespace vrxu {

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A blank stands for bytes 0 and 255, which the code page shows as blanks.
char32_t glyphOf(unsigned char byte) {
  const char32_t glyph = cp437ToUnicode(byte);
  return glyph < 32 ? U' ' : glyph;
}

}  // namespace

std::string shownText(std::string_view bytes, Charset charset) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
      continue;
    }
    const char32_t glyph = glyphOf(byte);
    if (charset == Charset::kUtf8) {
      appendUtf8(shown, glyph);
      continue;
    }
    char converted[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(converted, static_cast<wchar_t>(glyph), &state);
    if (length != static_cast<std::size_t>(-1)) {
      shown.append(converted, length);
    } else {
      const char standIn = cp437ToAscii(byte);
      shown += standIn == '\t' ? ' ' : standIn;
    }
  }
  return shown;
}

int listPuzzles(FileSystem& fs, bool all, Charset charset, std::ostream& out, std::ostream& err) {
  GameState state;
  int slots = 0;
  std::optional<FileBytes> bytes;
  try {
    state = loadGameState(fs);
    slots = slotsFor(state.slotCount);
  } catch (const FatalError& error) {
    err << "vrxu: " << findFileName(fs, kGameStateFile) << ": " << error.message() << '\n';
    return 2;
  }
  try {
    bytes = readWholeFile(fs, kPuzzleFile);
  } catch (const FatalError& error) {
    err << "vrxu: " << findFileName(fs, kPuzzleFile) << ": " << error.message() << '\n';
    return 2;
  }
  out << "NUMBER\tLINE 1\tLINE 2\tLINE 3\tCLUE\tRESPONSE\n";
  RecordReader reader(bytes->view(), kPuzzleFile);
  PuzzleRecord record;
  for (int slot = 1; slot <= slots; ++slot) {
    if (reader.atEnd()) {
      record = PuzzleRecord{};  // a slot the file does not reach gets a blank record
      record.number = static_cast<float>(slot);
    } else {
      try {
        readRecord(reader, record);
      } catch (const FatalError& error) {
        err << "vrxu: " << findFileName(fs, kPuzzleFile) << ": record " << slot << ": "
            << error.message() << '\n';
        return 1;
      }
    }
    if (!all && isEmpty(record)) continue;
    out << numberText(record.number) << '\t' << shownText(record.line1, charset) << '\t'
        << shownText(record.line2, charset) << '\t' << shownText(record.line3, charset) << '\t'
        << shownText(record.clue, charset) << '\t' << shownText(record.response, charset) << '\n';
  }
  return 0;
}

}  // namespace vrxu
