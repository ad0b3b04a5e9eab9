#include "puzzles/game_state.h"

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "records/file_bytes.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"

namespace vrxu {

GameState loadGameState(FileSystem& fs) {
  return gameStateOf(readWholeFile(fs, kGameStateFile).view());
}

GameState gameStateOf(std::string_view bytes) {
  RecordReader file(bytes, kGameStateFile);
  GameState state;
  file.startRecord();
  state.value1 = file.readNumber();
  state.userPuzzlePosition = file.readNumber();
  state.value3 = file.readText();
  const int slotCountLine = file.nextFieldLine();
  std::string_view slotCountBytes;  // lasts until the next read
  const float slotCount = file.readNumber(&slotCountBytes);
  const std::string slotCountField(slotCountBytes);
  state.value5 = file.readNumber();
  state.value6 = file.readNumber();
  state.value7 = file.readNumber();
  // The slot count decides which puzzles survive the next run: a field that holds no
  // number is refused rather than read as 0 (or as the number it starts with).
  if (!holdsOneNumber(slotCountField)) {
    throw FatalError(FailureKind::kRecord, messages::kSubscriptOutOfRange, kGameStateFile)
        .atLine(slotCountLine)
        .withDetail("the slot count, its fourth value, is \"" + slotCountField +
                    "\", not a number");
  }
  // Every run makes a table of that many slots: it must be able to hold them.
  try {
    state.slotCount = SlotCount::of(slotCount);
  } catch (const FatalError& error) {
    throw error.inFile(kGameStateFile)
        .atLine(slotCountLine)
        .withDetail("the slot count, its fourth value, is " + slotCountField + ", not 0 to " +
                    std::to_string(kMaxSlots));
  }
  return state;
}

void saveGameState(const GameState& state, FileSystem& fs) {
  SafeWriter file(fs, kGameStateFile);
  RecordWriter lines(file);
  writeGameState(lines, state);
  lines.flush();
  file.commit();
}

void writeGameState(RecordWriter& writer, const GameState& state) {
  writer.writeRecord({state.value1, state.userPuzzlePosition, state.value3, state.slotCount.value(),
                      state.value5, state.value6, state.value7});
}

}  // namespace vrxu
