/*
 * Runs the name lookup against real files: an exact name wins over other cases, and reading or
 * replacing through the upper-case name reaches the lower-case file on disk.
 */
#include "records/file_names.h"

#include <gtest/gtest.h>

#include "records/file_bytes.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using testing::TempDir;

TEST(FileNames, ExactNameFirstThenAnyCase) {
  const struct {
    std::vector<const char*> present;
    const char* found;
  } cases[] = {
      {{"ZAZADE.DAT", "zazade.dat"}, "ZAZADE.DAT"},
      {{"zazade.dat"}, "zazade.dat"},
      {{"Zazade.Dat", "zazade.dat"}, "Zazade.Dat"},  // the first in byte order
      {{"OTHER.DAT"}, "ZAZADE.DAT"},                 // none: the name as given
      {{"zazade.dat.bak"}, "ZAZADE.DAT"},
  };
  // Each case makes its own TempDir, so that the files of one are no matches for the next.
  for (const auto& c : cases) {
    TempDir dir;
    SystemFileSystem disk;
    for (const char* name : c.present) dir.write(name, "x");
    EXPECT_EQ(findFileName(disk, "ZAZADE.DAT"), c.found);
  }
}

TEST(FileNames, AFileInLowerCaseIsReadAndReplacedInPlace) {
  TempDir dir;
  dir.write("used.dat", "1\r\n");
  SystemFileSystem disk;
  EXPECT_EQ(readWholeFile(disk, "USED.DAT").view(), "1\r\n");
  SafeWriter out(disk, "USED.DAT");
  RecordWriter file(out);
  file.writeRecord({2.0f});
  // Flushed before the commit, so that nothing the writer still holds is left out of the new
  // version.
  file.flush();
  out.commit();
  EXPECT_EQ(dir.read("used.dat"), "2\r\n");
  // Holds only where the file system tells upper and lower case apart.
  EXPECT_FALSE(dir.exists("USED.DAT"));
}

}  // namespace
}  // namespace vrxu
