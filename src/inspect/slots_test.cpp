/*
 * Runs setSlotCount on real files in a game folder made for each case, and compares the messages,
 * the status and the bytes left on disk. The refusals are checked for what they leave alone as
 * much as for what they say.
 */
#include "inspect/slots.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/file_lock.h"
#include "test_support/game_folder.h"

namespace vrxu {
namespace {

using testing::GameFolder;
using Lines = std::vector<std::string>;

// What one run gave: both streams in full and the status, so that a test can also tell which
// stream a message went to.
struct Done {
  std::string out;
  std::string err;
  int status;
};

// No folder is passed: the run works on the files of the GameFolder that the test has made, which
// must still exist at the call.
Done slotsTo(int slots) {
  std::ostringstream out;
  std::ostringstream err;
  SystemFileSystem fs;
  const int status = setSlotCount(fs, slots, out, err);
  return {out.str(), err.str(), status};
}

// A record that counts as a puzzle because its first line has text. Its own number is the slot's,
// so that records written out again compare equal.
std::string filled(const char* line, int slot) {
  return GameFolder::record(line, "", "", "CLUE", "RESP", std::to_string(slot));
}

// More slots: free ones at the end, and only the slot count of USED.DAT changes, its
// other bytes as the player left them.
TEST(Slots, MoreSlotsAreFreeAndUsedDatKeepsItsOtherBytes) {
  GameFolder folder;
  // The blanks around the 7 and the second line would not survive a line written anew from its
  // values, so they show that only the count's own bytes were exchanged.
  const std::string state = "1, 7 ,\"MY NAME\",3,0,0,0\r\nsomething after\r\n";
  folder.write("USED.DAT", state);
  folder.writePuzzles({filled("   CAT   ", 1), GameFolder::blankRecord(2), filled("   DOG   ", 3)});
  const std::string before = folder.read("ZAZADE.DAT");
  const Done done = slotsTo(5);
  EXPECT_EQ(done.status, 0) << done.out << done.err;
  EXPECT_EQ(done.out,
            "vrxu: the slot count is now 5 (it was 3): 2 free slots added; ZAZADE.BAK holds the "
            "puzzles as they were\n");
  EXPECT_EQ(folder.read("USED.DAT"), "1, 7 ,\"MY NAME\",5,0,0,0\r\nsomething after\r\n");
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{filled("   CAT   ", 1), GameFolder::blankRecord(2), filled("   DOG   ", 3),
                   GameFolder::blankRecord(4), GameFolder::blankRecord(5)}));
  EXPECT_EQ(folder.read("ZAZADE.BAK"), before);
  // USED.DAT, ZAZADE.DAT and the backup: no working file is left behind.
  EXPECT_EQ(folder.fileCount(), 3);
}

// Fewer slots: only free ones may go; a slot that holds a puzzle is named by its line,
// and nothing changes.
TEST(Slots, FewerSlotsOnlyWhereTheSlotsDroppedAreFree) {
  GameFolder folder;
  folder.writeGameState(5);
  folder.writePuzzles({filled("   CAT   ", 1), GameFolder::blankRecord(2), filled("   DOG   ", 3),
                       GameFolder::blankRecord(4), filled("   EMU   ", 5)});
  const std::string before = folder.read("ZAZADE.DAT");
  const std::string state = folder.read("USED.DAT");
  // Slots 3 to 5 would go. Slot 4 is free and is not named, while 3 and 5 both are: the first
  // finding does not end the search.
  Done done = slotsTo(2);
  EXPECT_EQ(done.status, 1);
  EXPECT_EQ(done.out,
            "ZAZADE.DAT:3: error: slot 3 holds a puzzle: free it first (a row with its number and "
            "three empty lines, through vrxu --import), or keep 3 slots\n"
            "ZAZADE.DAT:5: error: slot 5 holds a puzzle: free it first (a row with its number and "
            "three empty lines, through vrxu --import), or keep 5 slots\n"
            "2 errors\n");
  EXPECT_EQ(folder.read("ZAZADE.DAT"), before);
  EXPECT_EQ(folder.read("USED.DAT"), state);
  // Still two files: a refusal makes no backup either.
  EXPECT_EQ(folder.fileCount(), 2);

  // With slot 5 blank as well, going from 5 to 3 drops only free slots and is allowed.
  folder.writePuzzles({filled("   CAT   ", 1), GameFolder::blankRecord(2), filled("   DOG   ", 3),
                       GameFolder::blankRecord(4), GameFolder::blankRecord(5)});
  done = slotsTo(3);
  EXPECT_EQ(done.status, 0) << done.out << done.err;
  EXPECT_EQ(folder.puzzleLines(),
            (Lines{filled("   CAT   ", 1), GameFolder::blankRecord(2), filled("   DOG   ", 3)}));
  EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(3) + "\r\n");
  // The run before left the count at 3, so this one finds nothing to do.
  done = slotsTo(3);
  EXPECT_EQ(done.out, "vrxu: the slot count is 3 already: nothing changed\n");
  // Zero is a count like the others; it is refused here because slots 1 and 3 hold puzzles.
  done = slotsTo(0);
  EXPECT_EQ(done.status, 1);
}

// One slot is worded as one.
TEST(Slots, OneSlotIsOneSlot) {
  const struct {
    int from;
    int to;
    const char* out;
  } cases[] = {
      {1, 2,
       "vrxu: the slot count is now 2 (it was 1): 1 free slot added; ZAZADE.BAK holds the "
       "puzzles as they were\n"},
      {2, 1,
       "vrxu: the slot count is now 1 (it was 2): 1 free slot dropped; ZAZADE.BAK holds the "
       "puzzles as they were\n"},
      {1, 0,
       "ZAZADE.DAT:1: error: slot 1 holds a puzzle: free it first (a row with its number and "
       "three empty lines, through vrxu --import), or keep 1 slot\n1 error\n"},
  };
  // A new folder for each case, so that neither the count nor a backup carries over from the case
  // before.
  for (const auto& c : cases) {
    GameFolder folder;
    folder.writeGameState(c.from);
    Lines lines{filled("   CAT   ", 1)};
    // Slot 1 is always filled and slot 2, where there is one, is blank: so 2 to 1 may drop a slot,
    // and 1 to 0 may not.
    if (c.from == 2) lines.push_back(GameFolder::blankRecord(2));
    folder.writePuzzles(lines);
    EXPECT_EQ(slotsTo(c.to).out, c.out) << c.from << " to " << c.to;
  }
}

TEST(Slots, ARunningEditorOrAShiftedFileRefuses) {
  GameFolder folder;
  folder.writeGameState(2);
  const std::string shifted =
      GameFolder::blankRecord(1) + "\r\n\r\n" + GameFolder::blankRecord(2) + "\r\n";
  folder.write("ZAZADE.DAT", shifted);
  // More slots are asked for, so no slot is dropped and the refusal can come only from the shift.
  Done done = slotsTo(4);
  EXPECT_EQ(done.status, 1);
  EXPECT_NE(done.out.find("ZAZADE.DAT:2: error: the line is blank"), std::string::npos) << done.out;
  EXPECT_EQ(folder.read("ZAZADE.DAT"), shifted);
  {
    SystemFileSystem fs;
    // Stands for a running editor by holding the same lock the run asks for. The puzzle file is
    // still shifted, yet the message is about the editor: the lock is taken before anything is
    // read.
    const FileLock editor(fs, "ZAZADE.DAT");
    done = slotsTo(4);
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, "vrxu: another editor is working in this game folder\n");
  }
  // Neither refusal has touched the slot count.
  EXPECT_EQ(folder.read("USED.DAT"), GameFolder::gameStateLine(2) + "\r\n");
}

}  // namespace
}  // namespace vrxu
