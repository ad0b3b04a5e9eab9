/*
 * Writes sets of the three data files into a test folder, runs the folder check on them and
 * compares the printed findings, the status and the error text with what is expected. Most cases
 * go through one helper, which also makes sure that the check leaves the files as they were. The
 * expected count line is worked out here from the expected findings, so a table case lists only
 * the findings themselves.
 */
#include "inspect/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "inspect/statuses.h"
#include "puzzles/allowed_characters.h"
#include "records/record_line.h"
#include "test_support/game_folder.h"
#include "test_support/hand_edited.h"

namespace vrxu {
namespace {

using testing::Checked;
using testing::checkFolder;
using testing::GameFolder;
using testing::HandEdited;
using testing::handEditedFiles;
using testing::kFree2;
using testing::kFree3;
using testing::kGood;
using testing::kGoodState;
using testing::kHelp;
using testing::Lines;

Checked check(const std::string& used, const std::string& puzzles, const std::string& help) {
  GameFolder folder;
  folder.write("USED.DAT", used);
  folder.write("ZAZADE.DAT", puzzles);
  folder.write("VRXHU.DAT", help);
  const Checked checked = checkFolder();
  // Reading the texts back shows a rewrite, and the count of three shows a backup or temporary
  // file left behind.
  EXPECT_EQ(folder.read("USED.DAT"), used) << "changed a file";
  EXPECT_EQ(folder.read("ZAZADE.DAT"), puzzles) << "changed a file";
  EXPECT_EQ(folder.fileCount(), 3);
  return checked;
}

// Every byte that a puzzle line does not take is noted wherever it stands in a line.
TEST(Check, EveryByteALineDoesNotTakeIsNoted) {
  // Starts at 1 because the reader drops zero bytes: they bring a warning, not a note.
  for (int c = 1; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    if (byte == '"' || byte == kEndOfData) continue;  // these end the text, or the data
    // Between two letters, a CR or LF lies inside the quoted text and cannot pass for the end of
    // the record.
    const std::string line = std::string("A") + byte + "B";
    const Checked checked = check(
        kGoodState, "\"" + line + "\",\"\",\"\",\"\",\"\",1,\"\"\r\n" + kFree2 + kFree3, kHelp);
    const bool noted =
        std::any_of(checked.lines.begin(), checked.lines.end(), [](const std::string& finding) {
          return finding.find(": note: line 1 holds") != std::string::npos;
        });
    // Upper-cased first, as the check does it: a lower-case letter brings a warning that it will
    // be rewritten, not a note.
    EXPECT_EQ(noted, !isAllowedCharacter(upperCaseOf(byte))) << c;
  }
}

// The findings, then the line that counts them by weight.
Lines withTally(Lines findings) {
  int counts[3] = {0, 0, 0};
  const char* const weights[3] = {": error: ", ": warning: ", ": note: "};
  for (const std::string& line : findings) {
    // Counts printed lines, while printTally counts findings: a case whose repeats are folded into
    // one line would get a smaller number here.
    for (int w = 0; w < 3; ++w) counts[w] += line.find(weights[w]) != std::string::npos;
  }
  std::string tally;
  const char* const names[3][2] = {{"error", "errors"}, {"warning", "warnings"}, {"note", "notes"}};
  for (int w = 0; w < 3; ++w) {
    if (counts[w] == 0) continue;
    if (!tally.empty()) tally += ", ";
    tally += std::to_string(counts[w]) + " " + names[w][counts[w] == 1 ? 0 : 1];
  }
  if (!tally.empty()) findings.push_back(tally);
  return findings;
}

TEST(Check, HandEditedFiles) {
  for (const HandEdited& c : handEditedFiles()) {
    const Checked checked = check(c.used, c.puzzles, c.help);
    EXPECT_EQ(checked.lines, withTally(c.lines)) << c.what;
    // A single note is enough for the findings status.
    EXPECT_EQ(checked.status, c.lines.empty() ? kStatusDone : kStatusFindingsOrRefusal) << c.what;
    EXPECT_EQ(checked.err, "") << c.what;
  }
}

TEST(Check, AFileThatCannotBeReadAtAll) {
  const struct {
    const char* missing;
    bool folder;  // a folder in its place
    std::string line;
  } cases[] = {
      {"USED.DAT", false, "vrxu: USED.DAT: File not found\n"},
      {"ZAZADE.DAT", false, "vrxu: ZAZADE.DAT: File not found\n"},
      {"VRXHU.DAT", false, "vrxu: VRXHU.DAT: File not found\n"},
      {"ZAZADE.DAT", true, "vrxu: ZAZADE.DAT: Path/File access error: it is a folder\n"},
  };
  for (const auto& c : cases) {
    GameFolder folder;
    folder.write("USED.DAT", kGoodState);
    folder.write("ZAZADE.DAT", kGood + kFree2 + kFree3);
    folder.write("VRXHU.DAT", kHelp);
    // The bare name works only while the test folder is the current one.
    ASSERT_EQ(::unlink(c.missing), 0);
    if (c.folder) {
      ASSERT_EQ(::mkdir(c.missing, 0755), 0);
    }
    const Checked checked = checkFolder();
    EXPECT_EQ(checked.status, kStatusUsageOrIoError) << c.missing;
    EXPECT_EQ(checked.err, c.line);
    // The other two files are still checked; they give no findings, so not even a count line
    // appears.
    EXPECT_EQ(checked.lines, Lines{});
  }
}

TEST(Check, FilesUnderTheirOwnNames) {
  GameFolder folder;
  folder.write("used.dat", kGoodState);
  folder.write("zazade.dat", kGood);
  folder.write("vrxhu.dat", kHelp);
  const Checked checked = checkFolder();
  EXPECT_EQ(checked.status, kStatusFindingsOrRefusal);
  // Findings carry the name as the folder spells it. One record for 3 slots leaves 2 to 3 to fill.
  EXPECT_EQ(checked.lines,
            (Lines{"zazade.dat:2: warning: 3 slots, and the file holds 1 record: slots 2 to 3 "
                   "get blank records at the next run",
                   "1 warning"}));
}

}  // namespace
}  // namespace vrxu
