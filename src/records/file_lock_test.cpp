/*
 * Checks the folder lock and the sweep of temporary files, on real folders except where a lock
 * call is made to fail. Attempts go through messageOf, which takes a lock and drops it on return,
 * so one attempt never blocks the next.
 */
#include "records/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "test_support/failing_file_system.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using testing::TempDir;

// What taking the lock meets: "in use", a failure's message, or "" when it is taken.
std::string messageOf(FileSystem& fs, const std::string& name) {
  try {
    FileLock lock(fs, name);
  } catch (const FolderInUse&) {
    return "in use";
  } catch (const FatalError& e) {
    return e.message();
  }
  return {};
}

TEST(FileLock, OneHolderAtATime) {
  TempDir dir;
  dir.write("ZAZADE.DAT", "x");
  SystemFileSystem fs;
  {
    const FileLock first(fs, "ZAZADE.DAT");
    // This attempt comes from the same process, so two separate opens of the folder must conflict,
    // not just two programs.
    EXPECT_EQ(messageOf(fs, "ZAZADE.DAT"), "in use");
    // The lock is on the folder: it outlives the file being replaced.
    dir.write("NEW.DAT", "y");
    ASSERT_EQ(::rename("NEW.DAT", "ZAZADE.DAT"), 0);
    EXPECT_EQ(messageOf(fs, "ZAZADE.DAT"), "in use");
  }
  EXPECT_EQ(messageOf(fs, "ZAZADE.DAT"), "");   // released with its holder
  // A missing file resolves to its own name, so only its folder has to exist.
  EXPECT_EQ(messageOf(fs, "MISSING.DAT"), "");  // a file yet to be made
}

TEST(FileLock, TakenOnTheFolderThatHoldsTheFileAfterItsLinks) {
  TempDir dir;
  ASSERT_EQ(::mkdir("real", 0755), 0);
  dir.write("real/ZAZADE.DAT", "x");
  ASSERT_EQ(::symlink("real/ZAZADE.DAT", "ZAZADE.DAT"), 0);
  SystemFileSystem fs;
  const FileLock first(fs, "ZAZADE.DAT");
  EXPECT_EQ(messageOf(fs, "real/ZAZADE.DAT"), "in use");
  EXPECT_EQ(messageOf(fs, "OTHER.DAT"), "");  // another folder, another lock
}

TEST(FileLock, AFailedLockHoldsNothing) {
  TempDir dir;
  std::vector<std::string> before;
  if (!SystemFileSystem().listFolder("/proc/self/fd", before)) {
    GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  }
  testing::FailingFileSystem fs;
  // ENOLCK is not EWOULDBLOCK, so the constructor reports it through fileError and not as
  // FolderInUse.
  fs.failCall(testing::FailingFileSystem::Op::kLock, ENOLCK);
  EXPECT_EQ(messageOf(fs, "ZAZADE.DAT"), "Device I/O error");
  std::vector<std::string> after;
  SystemFileSystem().listFolder("/proc/self/fd", after);
  // Listing this folder opens a descriptor of its own, which is counted both times, so equal sizes
  // mean that none was leaked.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(messageOf(fs, "ZAZADE.DAT"), "");  // nothing was left held
}

TEST(LeftoverTemporaryFiles, OnlyThoseOfTheSameFileAreRemoved) {
  TempDir dir;
  dir.write("ZAZADE.DAT", "x");
  // The first two names fit the pattern. The others each break one rule: five characters at the
  // end, eight characters, another file's name, no leading full stop.
  for (const char* name : {".ZAZADE.DAT.a1B2c3", ".ZAZADE.DAT.zzzzzz", ".ZAZADE.DAT.short",
                           ".ZAZADE.DAT.toolong1", ".USED.DAT.a1B2c3", "ZAZADE.DAT.a1B2c3"}) {
    dir.write(name, "left over");
  }
  SystemFileSystem fs;
  removeLeftoverTemporaryFiles(fs, "ZAZADE.DAT");
  EXPECT_FALSE(dir.exists(".ZAZADE.DAT.a1B2c3"));
  EXPECT_FALSE(dir.exists(".ZAZADE.DAT.zzzzzz"));
  for (const char* kept : {".ZAZADE.DAT.short", ".ZAZADE.DAT.toolong1", ".USED.DAT.a1B2c3",
                           "ZAZADE.DAT.a1B2c3", "ZAZADE.DAT"}) {
    EXPECT_TRUE(dir.exists(kept)) << kept;
  }
}

}  // namespace
}  // namespace vrxu
