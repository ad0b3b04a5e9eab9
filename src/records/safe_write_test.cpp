// Replacing a file: the old version stays byte for byte until the new one is
// complete, whatever step fails, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal_error.h"
#include "records/file_bytes.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"
#include "test_support/failing_file_system.h"
#include "test_support/fatal.h"
#include "test_support/forwarding_file_system.h"
#include "test_support/temp_dir.h"

namespace vrxu {
namespace {

using testing::FailingFileSystem;
using testing::failureOf;
using testing::TempDir;
using Op = FailingFileSystem::Op;

// How many descriptors the process has open; the tests that count them need
// /proc/self/fd and say so where it is missing, rather than compare nothing.
bool descriptorsCounted() {
  std::vector<std::string> names;
  return SystemFileSystem().listFolder("/proc/self/fd", names) && !names.empty();
}
int openDescriptors() {
  std::vector<std::string> names;
  SystemFileSystem().listFolder("/proc/self/fd", names);
  return static_cast<int>(names.size());
}

const std::string kOld = "\"OLD\",1,\"\"\r\n";

class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("ZAZADE.DAT", kOld); }

  // Writes two records and closes; returns the message of the failure, if any.
  std::string replace(FileSystem& fs) {
    return failureOf([&] {
      SafeWriter out(fs, "ZAZADE.DAT");
      RecordWriter file(out);
      file.writeRecord({"NEW", 1.0f, ""});
      file.writeRecord({"NEWER", 2.0f, ""});
      file.flush();
      out.commit();
    });
  }

  mode_t modeOf(const std::string& name) {
    struct stat info;
    EXPECT_EQ(::stat((dir.path() + "/" + name).c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  TempDir dir;
};

TEST_F(SafeWrite, ReplacesTheWholeFile) {
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), "\"NEW\",1,\"\"\r\n\"NEWER\",2,\"\"\r\n");
  EXPECT_EQ(dir.fileCount(), 1);
  EXPECT_EQ(fs.calls(Op::kFsync), 2);  // the file, then its folder
}

TEST_F(SafeWrite, AFailingStepLeavesTheOldFile) {
  const struct {
    Op op;
    int error;
    const char* message;
  } cases[] = {
      {Op::kCreate, EACCES, "Path/File access error"},
      {Op::kCreate, EROFS, "Permission denied"},
      {Op::kCreate, EMFILE, "Too many files"},
      {Op::kCreate, ENOSPC, "Disk full"},
      {Op::kFchmod, EPERM, "Permission denied"},
      {Op::kWrite, ENOSPC, "Disk full"},
      {Op::kWrite, EDQUOT, "Disk full"},
      {Op::kWrite, EIO, "Device I/O error"},
      {Op::kFsync, EIO, "Device I/O error"},
      {Op::kFsync, ENOSPC, "Disk full"},
      {Op::kClose, EIO, "Device I/O error"},
      {Op::kRename, EACCES, "Path/File access error"},
      {Op::kRename, EBUSY, "Permission denied"},
      {Op::kRename, EIO, "Device I/O error"},
  };
  for (const auto& c : cases) {
    FailingFileSystem fs;
    fs.failCall(c.op, c.error);
    EXPECT_EQ(replace(fs), c.message) << static_cast<int>(c.op) << " " << c.error;
    EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
    EXPECT_EQ(dir.fileCount(), 1) << "a temporary file was left";
  }
}

TEST_F(SafeWrite, ShortWritesAreContinued) {
  FailingFileSystem fs;
  fs.limitWrites(5);
  EXPECT_EQ(replace(fs), "");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), "\"NEW\",1,\"\"\r\n\"NEWER\",2,\"\"\r\n");
}

TEST_F(SafeWrite, AWriteThatStoresNothingIsDiskFull) {
  FailingFileSystem fs;
  fs.limitWrites(0);
  EXPECT_EQ(replace(fs), "Disk full");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
  EXPECT_EQ(dir.fileCount(), 1);
}

TEST_F(SafeWrite, AnErrorBeforeCloseDiscardsTheNewVersion) {
  if (!descriptorsCounted()) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  const int descriptors = openDescriptors();
  try {
    SystemFileSystem disk;
    SafeWriter out(disk, "ZAZADE.DAT");
    RecordWriter file(out);
    file.writeRecord({"HALF"});
    throw FatalError(FailureKind::kRecord, "Input past end of file");
  } catch (const FatalError&) {
  }
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
  EXPECT_EQ(dir.fileCount(), 1);
  EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(SafeWrite, TheTemporaryFileIsOwnedFromItsFirstInstant) {
  if (!descriptorsCounted()) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  // A failure right after the temporary file is made (its mode cannot be set) leaves
  // neither the file nor its descriptor.
  const int descriptors = openDescriptors();
  FailingFileSystem fs;
  fs.failCall(Op::kFchmod, EPERM);
  EXPECT_EQ(failureOf([&] { SafeWriter file(fs, "ZAZADE.DAT"); }), "Permission denied");
  EXPECT_EQ(dir.fileCount(), 1);
  EXPECT_EQ(openDescriptors(), descriptors);
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
}

TEST_F(SafeWrite, WritingAfterTheEndIsAProgrammingError) {
  SystemFileSystem disk;
  SafeWriter file(disk, "ZAZADE.DAT");
  file.write("x\r\n");
  file.commit();
  EXPECT_THROW(file.write("y"), std::logic_error);
  EXPECT_THROW(file.commit(), std::logic_error);
  EXPECT_EQ(dir.read("ZAZADE.DAT"), "x\r\n");
}

TEST_F(SafeWrite, ACheckForReplacingChangesNothing) {
  if (!descriptorsCounted()) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  const int descriptors = openDescriptors();
  FailingFileSystem fs;
  EXPECT_EQ(failureOf([&] { SafeWriter::checkReplaceable(fs, "ZAZADE.DAT"); }), "");
  EXPECT_EQ(fs.calls(Op::kCreate), 1);  // a temporary file was really made
  EXPECT_EQ(dir.fileCount(), 1);        // and removed again
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
  fs.failCall(Op::kCreate, EROFS);
  EXPECT_EQ(failureOf([&] { SafeWriter::checkReplaceable(fs, "ZAZADE.DAT"); }),
            "Permission denied");
  ASSERT_EQ(::chmod("ZAZADE.DAT", 0444), 0);
  EXPECT_EQ(failureOf([&] { SafeWriter::checkReplaceable(fs, "ZAZADE.DAT"); }),
            "Path/File access error");
  EXPECT_EQ(dir.fileCount(), 1);
  EXPECT_EQ(openDescriptors(), descriptors);
}

// The old file kept as ZAZADE.BAK when the new one takes its place: whole, as a second
// name where the file system allows it, else as a copy; an earlier backup is replaced
// only by a complete one.
class Backup : public SafeWrite {
 protected:
  std::string replaceKeepingTheOld(FileSystem& fs) {
    return failureOf([&] {
      SafeWriter out(fs, "ZAZADE.DAT");
      RecordWriter file(out);
      out.keepOldAs("ZAZADE.BAK");
      file.writeRecord({"NEW", 1.0f, ""});
      file.flush();
      out.commit();
    });
  }
  ino_t inodeOf(const std::string& name) {
    struct stat info;
    EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
    return info.st_ino;
  }
  const std::string kNew = "\"NEW\",1,\"\"\r\n";
};

TEST_F(Backup, TheOldFileGetsASecondName) {
  dir.write("ZAZADE.BAK", "an earlier backup");
  const ino_t old = inodeOf("ZAZADE.DAT");
  FailingFileSystem fs;
  EXPECT_EQ(replaceKeepingTheOld(fs), "");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld);
  EXPECT_EQ(inodeOf("ZAZADE.BAK"), old);  // no copy made
  EXPECT_EQ(dir.fileCount(), 2);
}

TEST_F(Backup, ACopyWhereTheFileSystemHasNoSecondNames) {
  ASSERT_EQ(::chmod("ZAZADE.DAT", 0640), 0);
  for (const int error : {EPERM, EXDEV, EOPNOTSUPP}) {
    dir.write("ZAZADE.DAT", kOld);
    FailingFileSystem fs;
    fs.failCall(Op::kLink, error);  // as on FAT and exFAT sticks
    EXPECT_EQ(replaceKeepingTheOld(fs), "") << error;
    EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew);
    EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld);
    EXPECT_EQ(modeOf("ZAZADE.BAK"), 0640u);
    EXPECT_EQ(dir.fileCount(), 2);
  }
}

TEST_F(Backup, AFailureToMakeItReplacesNothing) {
  const struct {
    Op op;
    int error;
    int nth;
    bool copying;  // whether the file system has no second names
    const char* message;
  } cases[] = {
      {Op::kLink, EIO, 1, false, "Device I/O error"},
      {Op::kLink, ENOSPC, 1, false, "Disk full"},
      {Op::kRename, EIO, 1, false, "Device I/O error"},  // the backup into place
      {Op::kWrite, ENOSPC, 2, true, "Disk full"},        // the copy
      {Op::kFsync, EIO, 2, true, "Device I/O error"},
      {Op::kRead, EIO, 1, true, "Device I/O error"},
      {Op::kRename, EIO, 1, true, "Device I/O error"},
  };
  for (const auto& c : cases) {
    dir.write("ZAZADE.DAT", kOld);
    dir.write("ZAZADE.BAK", "an earlier backup");
    FailingFileSystem fs;
    if (c.copying) fs.failCall(Op::kLink, EPERM);
    fs.failCall(c.op, c.error, c.nth);
    EXPECT_EQ(replaceKeepingTheOld(fs), c.message) << static_cast<int>(c.op);
    EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld) << static_cast<int>(c.op);
    EXPECT_EQ(dir.read("ZAZADE.BAK"), "an earlier backup") << static_cast<int>(c.op);
    EXPECT_EQ(dir.fileCount(), 2) << "a temporary file was left: " << static_cast<int>(c.op);
  }
}

// A temporary name that is taken already (by another program, or a chance) is tried
// again under another.
TEST_F(Backup, ATemporaryNameTakenIsTriedAgain) {
  const struct {
    const char* what;
    Op op;
    int nth;
    bool copying;
  } cases[] = {
      {"the new version's", Op::kCreate, 1, false},
      {"the backup's second name", Op::kLink, 1, false},
      {"the backup's copy", Op::kCreate, 2, true},
  };
  for (const auto& c : cases) {
    dir.write("ZAZADE.DAT", kOld);
    FailingFileSystem fs;
    if (c.copying) fs.failCall(Op::kLink, EPERM);
    fs.failCall(c.op, EEXIST, c.nth);
    EXPECT_EQ(replaceKeepingTheOld(fs), "") << c.what;
    EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew) << c.what;
    EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld) << c.what;
    EXPECT_EQ(dir.fileCount(), 2) << c.what;
  }
}

// A folder that cannot be flushed after the rename: the file was replaced all the
// same, and the failure says so, with where the file as it was is kept.
TEST_F(Backup, AFolderThatCannotBeFlushedSaysTheFileWasReplaced) {
  FailingFileSystem fs;
  fs.failCall(Op::kFsync, EIO, 2);  // the new version's, then the folder's
  const auto error = testing::fatalErrorOf([&] {
    SafeWriter file(fs, "ZAZADE.DAT");
    file.keepOldAs("ZAZADE.BAK");
    file.write(kNew);
    file.commit();
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(errorLine(*error),
            "vrxu: ZAZADE.DAT: Device I/O error: Input/output error: ZAZADE.DAT was replaced "
            "(ZAZADE.BAK holds the file as it was), but the folder could not be flushed to disk");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld);
}

TEST_F(Backup, NoOldFileNoBackup) {
  ASSERT_EQ(::unlink("ZAZADE.DAT"), 0);
  dir.write("ZAZADE.BAK", "an earlier backup");
  FailingFileSystem fs;
  EXPECT_EQ(replaceKeepingTheOld(fs), "");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), "an earlier backup");
}

// Beside the file a link names, and named in the case of the name in the game folder,
// whatever the file it names is called: `mv ZAZADE.BAK ZAZADE.DAT` is the undo beside
// `ln -s real.dat ZAZADE.DAT`, and `mv zazade.bak zazade.dat` beside a zazade.dat.
TEST_F(Backup, BesideTheFileALinkNamesAndInTheCaseOfTheLink) {
  ASSERT_EQ(::mkdir("real", 0755), 0);
  const struct {
    const char* link;
    const char* target;
    const char* backup;
    const char* other;  // an earlier backup under another case, which stays
  } cases[] = {
      {"ZAZADE.DAT", "real.dat", "ZAZADE.BAK", "zazade.bak"},
      {"zazade.dat", "Real.Dat", "zazade.bak", "ZAZADE.BAK"},
      {"ZAZADE.DAT", "real/zazade.dat", "real/ZAZADE.BAK", "real/zazade.bak"},
      {"Zazade.Dat", "real/ZAZADE.DAT", "real/Zazade.Bak", "real/ZAZADE.BAK"},
  };
  for (const auto& c : cases) {
    ::unlink("ZAZADE.DAT");
    dir.write(c.target, kOld);
    dir.write(c.other, "an earlier backup");
    ASSERT_EQ(::symlink(c.target, c.link), 0);
    FailingFileSystem fs;
    EXPECT_EQ(SafeWriter::backupPathOf(fs, "ZAZADE.DAT", "ZAZADE.BAK"), c.backup) << c.target;
    EXPECT_EQ(replaceKeepingTheOld(fs), "") << c.target;
    EXPECT_EQ(dir.read(c.target), kNew) << c.target;
    EXPECT_EQ(dir.read(c.backup), kOld) << c.target;
    EXPECT_EQ(dir.read(c.other), "an earlier backup") << c.target;
    for (const char* name : {c.link, c.target, c.backup, c.other}) ::unlink(name);
  }
}

// A backup that is the old file already (an interrupted replacement left both names on
// it) stays so; no temporary name is left behind.
TEST_F(Backup, ABackupThatIsTheOldFileAlreadyStaysSo) {
  ASSERT_EQ(::link("ZAZADE.DAT", "ZAZADE.BAK"), 0);
  const ino_t old = inodeOf("ZAZADE.DAT");
  FailingFileSystem fs;
  EXPECT_EQ(replaceKeepingTheOld(fs), "");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kNew);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld);
  EXPECT_EQ(inodeOf("ZAZADE.BAK"), old);
  EXPECT_EQ(dir.fileCount(), 2);
}

// A new version that is the version read, while the file is still that version,
// replaces nothing; any other is written whole.
TEST_F(Backup, TheSameBytesReplaceNothing) {
  SystemFileSystem disk;
  auto rewrite = [&](const FileBytes& asRead, const std::string& bytes) {
    SafeWriter file(disk, "ZAZADE.DAT");
    file.keepOldAs("ZAZADE.BAK");
    file.unlessSameAs(asRead);
    for (const char c : bytes)
      file.write(std::string_view(&c, 1));  // the comparison goes with the writes
    return file.commit();
  };
  dir.write("ZAZADE.BAK", "an earlier backup");
  const FileBytes read = readWholeFile(disk, "ZAZADE.DAT");
  const ino_t inode = inodeOf("ZAZADE.DAT");
  EXPECT_FALSE(rewrite(read, kOld));
  EXPECT_EQ(inodeOf("ZAZADE.DAT"), inode);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), "an earlier backup");
  EXPECT_EQ(dir.fileCount(), 2);
  for (const std::string& other :
       {kOld + "more", kOld.substr(0, 5), std::string("\"OLd\",1,\"\"\r\n")}) {
    dir.write("ZAZADE.DAT", kOld);
    const FileBytes again = readWholeFile(disk, "ZAZADE.DAT");
    EXPECT_TRUE(rewrite(again, other)) << other;
    EXPECT_EQ(dir.read("ZAZADE.DAT"), other);
    EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld);
  }
  // The file written since it was read (by another program): replaced, and kept.
  dir.write("ZAZADE.DAT", kOld);
  const FileBytes stale = readWholeFile(disk, "ZAZADE.DAT");
  dir.write("ZAZADE.DAT", kOld + "\r\n");
  EXPECT_TRUE(rewrite(stale, kOld));
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
  EXPECT_EQ(dir.read("ZAZADE.BAK"), kOld + "\r\n");
}

TEST_F(SafeWrite, KeepsThePermissionBits) {
  ASSERT_EQ(::chmod("ZAZADE.DAT", 0640), 0);
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "");
  EXPECT_EQ(modeOf("ZAZADE.DAT"), 0640u);
}

TEST_F(SafeWrite, ANewFileFollowsTheUmask) {
  const mode_t previous = ::umask(027);
  SystemFileSystem disk;
  SafeWriter out(disk, "USED.DAT");
  RecordWriter file(out);
  file.writeRecord({1.0f});
  file.flush();
  out.commit();
  ::umask(previous);
  EXPECT_EQ(modeOf("USED.DAT"), 0640u);
  EXPECT_EQ(dir.read("USED.DAT"), "1\r\n");
}

TEST_F(SafeWrite, WritesThroughASymbolicLink) {
  ASSERT_EQ(::mkdir("real", 0755), 0);
  dir.write("real/TARGET.DAT", kOld);
  ASSERT_EQ(::unlink("ZAZADE.DAT"), 0);
  ASSERT_EQ(::symlink("real/TARGET.DAT", "ZAZADE.DAT"), 0);
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "");
  struct stat info;
  ASSERT_EQ(::lstat("ZAZADE.DAT", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(dir.read("real/TARGET.DAT"), "\"NEW\",1,\"\"\r\n\"NEWER\",2,\"\"\r\n");
}

TEST_F(SafeWrite, RefusesAReadOnlyFileEvenForRoot) {
  ASSERT_EQ(::chmod("ZAZADE.DAT", 0444), 0);
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "Path/File access error");
  EXPECT_EQ(dir.read("ZAZADE.DAT"), kOld);
  EXPECT_EQ(fs.calls(Op::kCreate), 0);
}

TEST_F(SafeWrite, RefusesAFolderWhereTheFileIsDue) {
  ASSERT_EQ(::unlink("ZAZADE.DAT"), 0);
  ASSERT_EQ(::mkdir("ZAZADE.DAT", 0755), 0);
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "Path/File access error");
  EXPECT_EQ(dir.fileCount(), 1) << "a temporary file was left";
}

TEST_F(SafeWrite, AFailingFolderSyncAfterTheRenameIsReported) {
  FailingFileSystem fs;
  fs.failCall(Op::kFsync, EIO, 2);  // the file's own sync passes, the folder's fails
  EXPECT_EQ(replace(fs), "Device I/O error");
  // The rename had happened: the new file is in place, and nothing else is left.
  EXPECT_EQ(dir.read("ZAZADE.DAT"), "\"NEW\",1,\"\"\r\n\"NEWER\",2,\"\"\r\n");
  EXPECT_EQ(dir.fileCount(), 1);
}

TEST_F(SafeWrite, SymbolicLinks) {
  const std::string kNew = "\"NEW\",1,\"\"\r\n\"NEWER\",2,\"\"\r\n";
  ASSERT_EQ(::mkdir("real", 0755), 0);
  ASSERT_EQ(::unlink("ZAZADE.DAT"), 0);
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // name, target
    const char* written;  // the file that gets the new contents; nullptr: refused
    bool existing;        // whether that file is there before
    const char* message;
  } cases[] = {
      {"a chain of links",
       {{"ZAZADE.DAT", "A.LNK"}, {"A.LNK", "real/B.LNK"}, {"real/B.LNK", "C.DAT"}},
       "real/C.DAT",
       true,
       ""},
      {"a dangling link: the file it names is made",
       {{"ZAZADE.DAT", "real/NEW.DAT"}},
       "real/NEW.DAT",
       false,
       ""},
      {"a loop",
       {{"ZAZADE.DAT", "L1.LNK"}, {"L1.LNK", "L2.LNK"}, {"L2.LNK", "L1.LNK"}},
       nullptr,
       false,
       "Path not found"},
  };
  for (const auto& c : cases) {
    for (const auto& [name, target] : c.links) ASSERT_EQ(::symlink(target, name), 0) << name;
    if (c.existing) dir.write(c.written, kOld);
    FailingFileSystem fs;
    EXPECT_EQ(replace(fs), c.message) << c.what;
    if (c.written != nullptr) {
      EXPECT_EQ(dir.read(c.written), kNew) << c.what;
    }
    for (const auto& [name, target] : c.links) {
      struct stat info;
      EXPECT_EQ(::lstat(name, &info), 0) << c.what;
      EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": " << name << " is no link any more";
      ::unlink(name);
    }
    if (c.written != nullptr) ::unlink(c.written);
    std::vector<std::string> left;
    SystemFileSystem().listFolder("real", left);
    EXPECT_EQ(left, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(dir.fileCount(), 1) << c.what;  // the folder "real" only
  }
}

TEST_F(SafeWrite, TheSetIdBitsAreDropped) {
  ASSERT_EQ(::chmod("ZAZADE.DAT", 06755), 0);
  FailingFileSystem fs;
  EXPECT_EQ(replace(fs), "");
  EXPECT_EQ(modeOf("ZAZADE.DAT"), 0755u);
}

TEST_F(SafeWrite, AMissingFolderIsPathNotFound) {
  SystemFileSystem disk;
  const auto error = testing::fatalErrorOf([&] { SafeWriter file(disk, "nowhere/ZAZADE.DAT"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "Path not found");
  EXPECT_EQ(error->fileName(), "nowhere/ZAZADE.DAT");
}

TEST(ReadWholeFile, Refusals) {
  if (!descriptorsCounted()) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  TempDir dir;
  dir.write("USED.DAT", "1,2\r\n");
  ASSERT_EQ(::mkdir("FOLDER.DAT", 0755), 0);
  // Not data files: each is refused at once, without blocking or reading forever.
  ASSERT_EQ(::mkfifo("FIFO.DAT", 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.DAT"), 0);
  ASSERT_EQ(::symlink("/dev/null", "NULL.DAT"), 0);
  const struct {
    const char* name;
    Op op;
    int error;
    const char* message;
  } cases[] = {
      {"MISSING.DAT", Op::kOpen, 0, "File not found"},
      {"nowhere/USED.DAT", Op::kOpen, 0, "Path not found"},
      {"FOLDER.DAT", Op::kOpen, 0, "Path/File access error"},
      {"FIFO.DAT", Op::kOpen, 0, "Path/File access error"},
      {"ZERO.DAT", Op::kOpen, 0, "Path/File access error"},
      {"NULL.DAT", Op::kOpen, 0, "Path/File access error"},
      {"USED.DAT", Op::kOpen, EACCES, "Path/File access error"},
      {"USED.DAT", Op::kOpen, EMFILE, "Too many files"},
      {"USED.DAT", Op::kOpen, EAGAIN, "Permission denied"},
      {"USED.DAT", Op::kOpen, EINVAL, "File not found"},
      {"USED.DAT", Op::kRead, EIO, "Device I/O error"},
      {"USED.DAT", Op::kRead, ENXIO, "Disk not ready"},
      {"USED.DAT", Op::kRead, EMEDIUMTYPE, "Disk-media error"},
  };
  const int descriptors = openDescriptors();
  for (const auto& c : cases) {
    FailingFileSystem fs;
    if (c.error != 0) fs.failCall(c.op, c.error);
    const auto error = testing::fatalErrorOf([&] { readWholeFile(fs, c.name); });
    ASSERT_TRUE(error) << c.name << " read";
    EXPECT_EQ(error->message(), c.message) << c.name << " " << c.error;
    EXPECT_EQ(error->fileName(), c.name);
  }
  EXPECT_EQ(openDescriptors(), descriptors);
  SystemFileSystem disk;
  EXPECT_EQ(readWholeFile(disk, "USED.DAT").view(), "1,2\r\n");
  dir.write("EMPTY.DAT", "");
  EXPECT_EQ(readWholeFile(disk, "EMPTY.DAT").view(), "");
}

// A file too large to hold is a failure like any other, never an abort.
TEST(ReadWholeFile, AFileTooLargeToHoldIsOutOfMemory) {
  if (!descriptorsCounted()) GTEST_SKIP() << "no /proc/self/fd to count descriptors";
  struct Huge final : testing::ForwardingFileSystem {
    int fstat(int fd, struct stat* info) override {
      const int result = ForwardingFileSystem::fstat(fd, info);
      info->st_size = off_t{1} << 60;
      return result;
    }
  } fs;
  TempDir dir;
  dir.write("ZAZADE.DAT", kOld);
  const int descriptors = openDescriptors();
  const auto error = testing::fatalErrorOf([&] { readWholeFile(fs, "ZAZADE.DAT"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "Out of memory");
  EXPECT_EQ(error->fileName(), "ZAZADE.DAT");
  EXPECT_EQ(openDescriptors(), descriptors);
}

}  // namespace
}  // namespace vrxu

namespace vrxu {
namespace {

// Real kernel errors, in a child process with a mount namespace of its own: a full
// tmpfs, a read-only remount, and a user whom the permission bits bind. The child
// exits 0 when all holds, 77 when the machine does not allow the setup, and with the
// number of the failed check otherwise.
// `folder` is an empty folder that the parent made and removes.
int realFileSystemChecks(const char* folder) {
  if (::unshare(CLONE_NEWNS) != 0) return 77;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
  if (::mount("tmpfs", folder, "tmpfs", 0, "size=16k,mode=0777") != 0) return 77;
  if (::chdir(folder) != 0) return 77;

  auto attempt = [](int records) -> std::string {
    return failureOf([&] {
      SystemFileSystem disk;
      SafeWriter out(disk, "ZAZADE.DAT");
      RecordWriter file(out);
      for (int i = 0; i < records; ++i) file.writeRecord({std::string(100, 'x'), 1.0f});
      file.flush();
      out.commit();
    });
  };
  auto oldIsIntact = [] {
    SystemFileSystem disk;
    const FileBytes bytes = readWholeFile(disk, "ZAZADE.DAT");
    RecordReader file(bytes.view(), "ZAZADE.DAT");
    return file.readText() == std::string(100, 'x') && file.readNumber() == 1.0f && file.atEnd();
  };
  auto onlyOneFile = [] {
    std::vector<std::string> names;
    return SystemFileSystem().listFolder(".", names) && names.size() == 1;
  };
  if (attempt(1) != "") return 1;
  if (attempt(2000) != "Disk full") return 2;  // 200 kB into 16 kB
  if (!oldIsIntact() || !onlyOneFile()) return 3;

  if (::chmod("ZAZADE.DAT", 0644) != 0) return 77;
  const pid_t user = ::fork();
  if (user == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    ::_exit(attempt(1) == "Path/File access error" ? 0 : 4);
  }
  int status = 0;
  ::waitpid(user, &status, 0);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 77)) return 4;
  const bool asUserSkipped = WEXITSTATUS(status) == 77;

  if (::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_RDONLY, "size=16k") != 0) return 77;
  if (attempt(1) != "Permission denied") return 5;
  if (!oldIsIntact()) return 6;
  return asUserSkipped ? 78 : 0;
}

TEST(SafeWriteOnRealFileSystems, FullReadOnlyAndRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a private mount needs root";
  TempDir mountPoint;  // the tmpfs goes with the child's namespace; the folder with this
  const pid_t child = ::fork();
  if (child == 0) ::_exit(realFileSystemChecks(mountPoint.path().c_str()));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine allows no private tmpfs";
  if (WEXITSTATUS(status) == 78) {
    GTEST_SKIP() << "a full disk and a read-only file system held; the check as a user whom "
                    "the permission bits bind could not run here (setuid refused)";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
}

}  // namespace
}  // namespace vrxu
