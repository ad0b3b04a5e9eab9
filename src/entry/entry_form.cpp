#include "entry/entry_form.h"

#include "entry/field_editor.h"
#include "entry/message_line.h"

namespace vrxu {

namespace {

enum class Step { kClue, kLine1, kLine2, kLine3, kResponse, kDone };

// One entry step: where its field is, what it prepares, where Shift+Tab leads.
struct StepPlan {
  int maximum;
  int row;
  int column;
  FieldMode mode;
  Step back;       // kDone: Shift+Tab ends the field like Enter
  int backBlanks;  // blanks written over the field on going back
  Step next;
};

constexpr int kLine = static_cast<int>(kLineLength);
constexpr int kText = static_cast<int>(kTextLength);

StepPlan planOf(Step step) {
  switch (step) {
    case Step::kClue:
      return {kText, 7, 35, FieldMode::kFreeText, Step::kDone, 0, Step::kLine1};
    case Step::kLine1:
      return {kLine, 10, 50, FieldMode::kPuzzleCharacters, Step::kClue, kLine, Step::kLine2};
    case Step::kLine2:
      return {kLine, 12, 50, FieldMode::kPuzzleCharacters, Step::kLine1, kLine, Step::kLine3};
    case Step::kLine3:
      return {kLine, 14, 50, FieldMode::kPuzzleCharacters, Step::kLine2, kLine, Step::kResponse};
    default:
      return {kText, 18, 35, FieldMode::kFreeText, Step::kClue, kText, Step::kDone};
  }
}

// Each step prepares its part of the screen on every visit.
void prepare(Console& console, Step step) {
  auto at = [&console](int row, int column, const std::string& text) {
    console.placeCursor(row, column);
    console.writeText(text);
  };
  switch (step) {
    case Step::kClue:
      at(7, 20, std::string(61, ' '));
      at(7, 20, "New Clue");
      break;
    case Step::kLine1:
      at(9, 50, "New");
      at(10, 50, std::string(31, ' '));
      break;
    case Step::kLine2:
      at(12, 50, std::string(31, ' '));
      break;
    case Step::kLine3:
      at(14, 50, std::string(31, ' '));
      break;
    default:
      at(18, 20, "New Response");
      at(18, 35, std::string(46, ' '));
      break;
  }
}

struct StepTexts {
  std::string& entry;
  const std::string& old;
};

StepTexts textsOf(Step step, const PuzzleRecord& record, PuzzleEntry& entry) {
  switch (step) {
    case Step::kClue:
      return {entry.newClue, record.clue};
    case Step::kLine1:
      return {entry.newLine1, record.line1};
    case Step::kLine2:
      return {entry.newLine2, record.line2};
    case Step::kLine3:
      return {entry.newLine3, record.line3};
    default:
      return {entry.newResponse, record.response};
  }
}

void writeAt(Console& console, int row, int column, const std::string& text) {
  console.placeCursor(row, column);
  console.writeLine(text);
}

// A stored text, or one typed before, at its place: every byte as its glyph, so that
// no byte of a file acts on the screen.
void writeDataAt(Console& console, int row, int column, const std::string& text) {
  console.placeCursor(row, column);
  console.writeGlyphLine(text);
}

}  // namespace

void showPuzzleScreen(Console& console, const PuzzleRecord& record, float slotCount) {
  console.clearScreen();
  console.placeCursor(2, 25);
  console.writeText("My Puzzle Number ");
  console.writeNumber(record.number);
  console.writeText(" of ");
  console.writeNumber(slotCount);
  console.writeLine("");
  writeDataAt(console, 5, 20, "Old Clue       " + record.clue);
  writeAt(console, 6, 35, std::string(kTextLength, '.'));
  console.placeCursor(9, 20);
  console.writeText("Puzzle");
  console.placeCursor(9, 35);
  console.writeText("Old");
  writeDataAt(console, 10, 20, "Line 1:       " + record.line1);
  writeAt(console, 11, 50, std::string(kLineLength, '.'));
  writeDataAt(console, 12, 20, "Line 2:       " + record.line2);
  writeAt(console, 13, 50, std::string(kLineLength, '.'));
  writeDataAt(console, 14, 20, "Line 3:       " + record.line3);
  writeDataAt(console, 16, 20, "Old Response   " + record.response);
  writeAt(console, 17, 35, std::string(kTextLength, '.'));
}

// Columns 20 to 77: the change run's question and its block.
void blankQuestionLine(Console& console) { blankMessageLine(console, 58); }

void runEntryForm(Console& console, const PuzzleRecord& record, PuzzleEntry& entry) {
  blankQuestionLine(console);

  Step step = Step::kClue;
  while (step != Step::kDone) {
    const StepPlan plan = planOf(step);
    const StepTexts texts = textsOf(step, record, entry);
    prepare(console, step);
    const FieldResult field = editField(console, plan.maximum, plan.row, plan.column, plan.mode);
    if (field.back && plan.back != Step::kDone) {
      // What was typed in the field being left goes; what an earlier visit of the step
      // gave it stays, and its next visit shows it again.
      writeAt(console, plan.row, plan.column, std::string(plan.backBlanks, ' '));
      step = plan.back;
      continue;
    }
    if (!field.text.empty()) {
      texts.entry = field.text;
    } else if (!texts.entry.empty()) {
      // Passed again with nothing typed: the text of the earlier visit stays, and is
      // shown where it was typed (an erased field shows nothing).
      writeDataAt(console, plan.row, plan.column, texts.entry == kEraseMarker ? "" : texts.entry);
    } else {
      writeDataAt(console, plan.row, plan.column, texts.old);  // the slot keeps the old value
    }
    step = plan.next;
  }
}

}  // namespace vrxu
