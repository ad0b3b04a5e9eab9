#include "shell/handover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/fatal_error.h"
#include "records/file_names.h"

namespace vrxu {

std::string findGameProgram(FileSystem& fs) {
  for (const char* name : {"VRX.EXE", "VRX"}) {
    const std::string found = findFileName(fs, name);
    struct stat info;
    if (fs.lstat(found.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return "./" + found;
  }
  throw FatalError(messages::kFileNotFound, "VRX.EXE");
}

int startGameProgram(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "vrxu: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace vrxu
