#include "records/file_names.h"

#include <algorithm>
#include <vector>

namespace vrxu {

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string findFileName(FileSystem& fs, const std::string& name) {
  struct stat info;
  if (fs.lstat(name.c_str(), &info) == 0) return name;

  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : folder;
  const std::string wanted = upperCase(slash == std::string::npos ? name : name.substr(slash + 1));

  std::vector<std::string> entries;
  if (!fs.listFolder(folder, entries)) return name;
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    if (upperCase(entry) == wanted) return prefix + entry;
  }
  return name;
}

}  // namespace vrxu
