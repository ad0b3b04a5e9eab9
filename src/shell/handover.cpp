/*
 * Finds the main game program in the game folder and replaces this process with it. A program that
 * the system can run itself is executed directly; a DOS program goes to the command in VRXU_DOS or
 * else to a DOSBox found on PATH. Starting returns only on failure, with a message on standard
 * error and status 1.
 */
#include "shell/handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_descriptor.h"
#include "records/file_names.h"

namespace vrxu {

std::string findGameProgram(FileSystem& fs) {
  // Only a missing name or a folder passes the search on to VRX. A link VRX.EXE that leads nowhere
  // passes lstat but fails stat, and is reported instead of skipped.
  for (const char* name : {"VRX.EXE", "VRX"}) {
    const std::string found = findFileName(fs, name);
    struct stat info;
    if (fs.lstat(found.c_str(), &info) != 0) continue;  // nothing by this name
    if (fs.stat(found.c_str(), &info) != 0) {
      throw fileError(errno, FileAction::kOpenForReading, found);
    }
    if (S_ISDIR(info.st_mode)) continue;
    if (!S_ISREG(info.st_mode)) throw FatalError(FailureKind::kFile, messages::kAccessError, found);
    // A DOS program is read by its emulator: it needs no execute permission.
    if (!isDosProgram(fs, found) && fs.access(found.c_str(), X_OK) != 0) {
      throw fileError(errno, FileAction::kOpenForReading, found);
    }
    return "./" + found;
  }
  throw FatalError(FailureKind::kFile, messages::kFileNotFound, "VRX.EXE");
}

bool isDosProgram(FileSystem& fs, const std::string& path) {
  const FileDescriptor file(fs, fs.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
  if (file.get() < 0) return false;  // to be told when it is started
  char start[4] = {};
  const ssize_t got = fs.read(file.get(), start, sizeof start);
  if (got < 0) return false;
  const std::string_view bytes(start, static_cast<std::size_t>(got));
  if (bytes.starts_with("MZ") || bytes.starts_with("ZM")) return true;
  // Whatever has neither the ELF mark nor #! counts as a DOS program, even an empty file. The
  // literal is split because E is a hex digit and would be read as part of the escape.
  return !bytes.starts_with(
             "\x7f"
             "ELF") &&
         !bytes.starts_with("#!");
}

// Splits at blanks and tabs only; quotes have no meaning. The command run "my conf" gives three
// words: run, "my and conf".
std::vector<std::string> commandWords(const std::string& command) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = command.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = std::min(command.find_first_of(" \t", at), command.size());
    words.push_back(command.substr(at, end - at));
    at = end;
  }
  return words;
}

namespace {

// Whether `name` is a program in one of the folders of PATH.
bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // The <= lets an empty last entry count as the current folder: for "/bin:" the second pass
  // starts at 5, the size, and looks in ".".
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const std::string folder = end > at ? folders.substr(at, end - at) : ".";
    const std::string candidate = folder + "/" + name;
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

// Replaces the process with `words`, found on PATH; returns 1 after saying why when
// that fails.
int execute(std::vector<std::string> words, const std::string& what) {
  // The pointers lead into words, which must not change before execvp; the null pointer ends the
  // list.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  std::fprintf(stderr, "vrxu: cannot start %s: %s\n", what.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int startGameProgram(const std::string& path) {
  const std::string name = lastPart(path);
  SystemFileSystem fs;
  if (!isDosProgram(fs, path)) {
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "vrxu: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
    return 1;
  }
  if (const char* command = std::getenv("VRXU_DOS"); command != nullptr) {
    std::vector<std::string> words = commandWords(command);
    // A value of blanks alone gives no words and falls through to the emulators, as if the
    // variable were not set.
    if (!words.empty()) {
      char folder[4096];
      const std::string where = ::getcwd(folder, sizeof folder) != nullptr ? folder : ".";
      words.push_back(where + "/" + name);
      return execute(words, words.front() + " (VRXU_DOS)");
    }
  }
  // The first emulator found is final: if it cannot be started, its failure is returned and the
  // next is not tried.
  for (const char* emulator : {"dosbox-x", "dosbox"}) {
    // DOSBox mounts the program's folder, the game folder, as drive C:, runs the
    // program and closes when it ends.
    if (onPath(emulator)) return execute({emulator, name, "-exit"}, emulator);
  }
  std::fprintf(stderr,
               "vrxu: %s is a DOS program: install DOSBox (the dosbox package), or set VRXU_DOS "
               "to the command that runs it\n",
               name.c_str());
  return 1;
}

}  // namespace vrxu
