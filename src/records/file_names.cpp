/*
 * Turns a name as the program writes it into the path to use on disk, and recognises the temporary
 * names made from it. Callers look the name up by case first and then follow links from the
 * result.
 */
#include "records/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
  // A folder lists its names in no fixed order; sorting makes the choice among several matches
  // repeatable.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    if (upperCase(entry) == wanted) return inFolder(folder, entry);
  }
  return name;
}

std::string inCaseOf(std::string name, const std::string& model) {
  // Characters past the end of the model, or facing a digit or full stop, keep their case.
  for (std::size_t i = 0; i < name.size() && i < model.size(); ++i) {
    const bool lower = model[i] >= 'a' && model[i] <= 'z';
    const bool upper = model[i] >= 'A' && model[i] <= 'Z';
    if (lower) name[i] = lowerCaseOf(name[i]);
    if (upper) name[i] = upperCaseOf(name[i]);
  }
  return name;
}

bool followLinks(FileSystem& fs, std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    // A path that lstat cannot read ends the walk as a success, which lets a link name a file yet
    // to be made.
    if (fs.lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(4096, '\0');
    const ssize_t length = fs.readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return false;
    link.resize(static_cast<std::size_t>(length));
    // A relative target starts from the link's own folder, not from the working directory.
    path = !link.empty() && link.front() == '/' ? link : inFolder(folderOf(path), link);
  }
  errno = ELOOP;
  return false;
}

bool isTemporaryFileOf(const std::string& candidate, const std::string& fileName) {
  const std::string prefix = "." + fileName + ".";
  // For ZAZADE.DAT the prefix has 12 characters, so a candidate must have exactly 18.
  if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
    const char c = candidate[i];
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

}  // namespace vrxu
