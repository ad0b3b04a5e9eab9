#include "shell/handover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

std::string findGameProgram(FileSystem& fs) {
  for (const char* name : {"VRX.EXE", "VRX"}) {
    const std::string found = findFileName(fs, name);
    struct stat info;
    if (fs.lstat(found.c_str(), &info) != 0) continue;  // nothing by this name
    if (fs.stat(found.c_str(), &info) != 0) {
      throw fileError(errno, FileAction::kOpenForReading, found);
    }
    if (S_ISDIR(info.st_mode)) continue;
    if (!S_ISREG(info.st_mode)) throw FatalError(FailureKind::kFile, messages::kAccessError, found);
    if (fs.access(found.c_str(), X_OK) != 0) {
      throw fileError(errno, FileAction::kOpenForReading, found);
    }
    return "./" + found;
  }
  throw FatalError(FailureKind::kFile, messages::kFileNotFound, "VRX.EXE");
}

int startGameProgram(const std::string& path) {
  const std::string name = lastPart(path);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "vrxu: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace vrxu
