#include "records/file_names.h"

#include <algorithm>
#include <vector>

#include "base/paths.h"
#include "base/text.h"

namespace vrxu {

std::string findFileName(FileSystem& fs, const std::string& name) {
  struct stat info;
  if (fs.lstat(name.c_str(), &info) == 0) return name;

  const std::string folder = folderOf(name);
  const std::string wanted = upperCase(lastPart(name));
  std::vector<std::string> entries;
  if (!fs.listFolder(folder, entries)) return name;
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    if (upperCase(entry) == wanted) return inFolder(folder, entry);
  }
  return name;
}

}  // namespace vrxu
