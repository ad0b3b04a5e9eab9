// SafeWriter: a new version of a file, put in place whole or not at all. The bytes go
// to a temporary file in the same folder as the file they replace (after its symbolic
// links), which is flushed to disk and renamed over the old one; the folder is then
// flushed too. The old file stays byte for byte until the rename. The writer owns its
// temporary file from the instant it exists: a failure, an exception or the end of the
// writer before commit removes it and leaves the old file as it was. The new version
// keeps the old one's read, write and execute bits (set-id and sticky bits are
// dropped); a new file gets 0666 less the umask.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "records/byte_sink.h"
#include "records/file_bytes.h"
#include "records/file_descriptor.h"
#include "records/file_system.h"

namespace vrxu {

class SafeWriter final : public ByteSink {
 public:
  // Starts the new version of `name` (looked up as findFileName says). Throws
  // FatalError, naming the file as given: a read-only file or one that is not a
  // regular file is refused ("Path/File access error"), and so is one whose temporary
  // file cannot be made.
  SafeWriter(FileSystem& fs, const std::string& name);
  ~SafeWriter() override;  // before commit: the temporary file is removed
  SafeWriter(const SafeWriter&) = delete;
  SafeWriter& operator=(const SafeWriter&) = delete;

  void write(std::string_view bytes) override;  // all of them, or FatalError

  // The file as the caller read it, which must outlive the writer. Should the new
  // version be byte for byte the same while the file is still the version read, commit
  // leaves the file as it stands: nothing is replaced and no backup is made. Bytes
  // that are the same as the old ones are not even written until they differ.
  void unlessSameAs(const FileBytes& asRead) { asRead_ = &asRead; }
  // At commit, before the new version replaces the old file, the old file is kept as
  // `backupName` beside the file it keeps (after its links), named in the case of the
  // name in the game folder (the backup of zazade.dat is zazade.bak, and so is that of
  // a link zazade.dat to real.dat), replacing an earlier backup: a second name for it
  // where the file system allows, else a copy. The backup is made whole or not at all,
  // so an interruption leaves the earlier backup or the new one; a failure to make it
  // stops the commit before anything is replaced, naming the backup. Nothing is kept
  // when there is no old file.
  void keepOldAs(std::string backupName) { backupName_ = std::move(backupName); }
  // Flushes the new version to disk and renames it over the old file, then flushes
  // the folder. A failure before the rename leaves the old file. Returns whether the
  // file was replaced (false: the same bytes as the version read, see unlessSameAs).
  bool commit() { return prepare() && (putInPlace(), true); }
  // The same in two steps, for a caller that replaces two files: prepare() does all
  // that can fail before the old file is touched (the new version flushed to disk and
  // closed, the backup made) and returns whether there is a new version to put in
  // place; putInPlace() renames it over the old file and flushes the folder. A failure
  // to flush the folder after the rename says that the file was replaced.
  bool prepare();
  void putInPlace();
  // Whether the new version has taken the old file's place (also when flushing the
  // folder failed after that).
  bool replaced() const { return replaced_; }

  // Whether `name` could be replaced now, without replacing it: the refusals of the
  // constructor, and a temporary file made and removed again in the folder. Throws the
  // FatalError a SafeWriter would meet.
  static void checkReplaceable(FileSystem& fs, const std::string& name);
  // The same, and whether the backup `backupName` could be made beside it (a folder
  // in its place cannot be replaced): the error then names the backup.
  static void checkReplaceable(FileSystem& fs, const std::string& name,
                               const std::string& backupName);
  // Where the backup `backupName` of `name` lies: beside the file after its links,
  // named in its case.
  static std::string backupPathOf(FileSystem& fs, const std::string& name,
                                  const std::string& backupName);

 private:
  // The temporary file: removed, and its descriptor closed, unless taken away.
  struct TemporaryFile {
    FileSystem& fs;
    std::string path;
    FileDescriptor file;
    ~TemporaryFile() { discard(); }
    void discard() noexcept;
  };

  enum class Stage { kWriting, kPrepared, kDone };
  [[noreturn]] void fail(int error, bool opening);
  [[noreturn]] void failBackup(int error, const std::string& backup);
  void writeOut(const char* bytes, std::size_t size);
  void endDeferral();  // the bytes held back so far (the version read's) go out after all
  bool sameAsRead() const;
  void makeBackup();
  bool copyInto(int fd, int& error);

  FileSystem& fs_;
  std::string name_;          // as the program gave it, for messages
  std::string target_;        // the file that the new version replaces
  std::string nameInFolder_;  // the name it is found under, whose case its backup takes
  bool targetExists_ = false;
  Stage stage_ = Stage::kWriting;
  std::string backupMade_;  // where the backup was made, if one was
  bool replaced_ = false;
  std::string backupName_;  // empty: no backup
  const FileBytes* asRead_ = nullptr;
  std::size_t written_ = 0;  // bytes given to write so far
  bool deferred_ = true;     // the bytes so far are the version read's, not yet written out
  TemporaryFile temp_;
};

}  // namespace vrxu
